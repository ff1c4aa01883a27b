#pragma once
// Whole audio files in memory, planar: for short files and tests. The command line streams through
// AudioReader and AudioWriter instead.

#include <filesystem>
#include <vector>

namespace orvane::host {

struct AudioData {
  int sampleRate = 0;
  // The file's libsndfile format; written files keep its sample encoding when the new container allows.
  int format = 0;
  std::vector<std::vector<double>> channels;

  long long Frames() const noexcept { return channels.empty() ? 0 : static_cast<long long>(channels[0].size()); }
};

// Throws HostError ("IN: ...: reason") when the file is missing or not an audio file libsndfile reads.
AudioData ReadAudioFile(const std::filesystem::path& path);
// The container follows the extension (.wav, .flac, .aiff ...); the file is replaced only when written in
// full. Throws HostError.
void WriteAudioFile(const std::filesystem::path& path, const AudioData& audio);

// Largest absolute sample over all channels, in dBFS (-inf for silence).
double PeakDbfs(const AudioData& audio) noexcept;
// A linear peak level in dBFS (-inf for 0).
double LevelDbfs(double peak) noexcept;

} // namespace orvane::host
