#pragma once
// Whole audio files in memory, planar, through libsndfile (WAV, FLAC, AIFF and the rest it knows).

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
// Throws HostError when WriteAudioFile would not know the container for this file name.
void CheckAudioFileType(const std::filesystem::path& path);
// The container follows the extension (.wav, .flac, .aiff ...). Throws HostError.
void WriteAudioFile(const std::filesystem::path& path, const AudioData& audio);

// Largest absolute sample over all channels, in dBFS (-inf for silence).
double PeakDbfs(const AudioData& audio) noexcept;

} // namespace orvane::host
