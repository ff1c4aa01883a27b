/*
 * Whole-file wrappers over the streaming AudioReader and AudioWriter. Reading grows every channel
 * one block at a time and fills it through Read until a short block marks the end, then trims the
 * channels to the frames read. Writing passes all frames to one Write and then Commits. LevelDbfs
 * turns a linear peak into dBFS, and PeakDbfs uses it.
 */
#include "tools/host/cli/audio_file.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tools/host/cli/audio_reader.h"
#include "tools/host/cli/audio_writer.h"

namespace orvane::host {

namespace {

// The pointers stay valid only until the channels are resized again, so they are rebuilt after
// every resize.
std::vector<double*> ChannelPointers(std::vector<std::vector<double>>& channels) {
  std::vector<double*> pointers;
  pointers.reserve(channels.size());
  for (auto& channel : channels)
    pointers.push_back(channel.data());
  return pointers;
}

} // namespace

AudioData ReadAudioFile(const std::filesystem::path& path) {
  AudioReader reader(path);
  AudioData audio;
  audio.sampleRate = reader.SampleRate();
  audio.format = reader.Format();
  audio.channels.resize(static_cast<std::size_t>(reader.Channels()));
  constexpr long long kBlock = 65536;
  // The length may be unknown (a pipe), so each pass grows the channels by 65536 frames before
  // reading; for 100,000 frames the second pass gets 34,464 at offset 65536 and trims to 100,000.
  for (long long done = 0;;) {
    for (auto& channel : audio.channels)
      channel.resize(static_cast<std::size_t>(done + kBlock));
    std::vector<double*> at = ChannelPointers(audio.channels);
    // Each pointer moves to the first frame not yet filled.
    for (double*& pointer : at)
      pointer += done;
    const long long got = reader.Read(at.data(), kBlock);
    done += got;
    if (got < kBlock) {
      for (auto& channel : audio.channels)
        channel.resize(static_cast<std::size_t>(done));
      return audio;
    }
  }
}

void WriteAudioFile(const std::filesystem::path& path, const AudioData& audio) {
  AudioWriter writer(path, audio.sampleRate, static_cast<int>(audio.channels.size()), audio.format);
  std::vector<const double*> pointers;
  for (const auto& channel : audio.channels)
    pointers.push_back(channel.data());
  writer.Write(pointers.data(), audio.Frames());
  // Commit after the single Write, so buffered frames and the header are written before the file
  // takes its place.
  writer.Commit();
}

double LevelDbfs(double peak) noexcept {
  return peak > 0 ? 20.0 * std::log10(peak) : -std::numeric_limits<double>::infinity();
}

double PeakDbfs(const AudioData& audio) noexcept {
  double peak = 0;
  for (const auto& channel : audio.channels) {
    for (const double sample : channel)
      peak = std::max(peak, std::abs(sample));
  }
  return LevelDbfs(peak);
}

} // namespace orvane::host
