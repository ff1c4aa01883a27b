#pragma once
// orvane-host show --play: a file looped through the plug-in at real-time pace on an audio thread of its own
// while the editor is open, as a host plays a track through it; the output is discarded.

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tools/host/loader/plugin_instance.h"

namespace orvane::host {

// A mono or stereo file in memory (a mono file on both channels), so that looping reads no file on the audio
// thread.
struct LoopAudio {
  int sampleRate = 0;
  std::vector<double> left;
  std::vector<double> right;
};

// Throws HostError naming the file when it cannot be read, has more than two channels, holds no audio or
// lasts longer than kMaxLoopSeconds.
LoopAudio LoadLoopAudio(const std::filesystem::path& path);
inline constexpr int kMaxLoopSeconds = 600;

class LoopPlayer {
public:
  // Starts at once; the plug-in must be started at the audio's rate with blocks of at least `blockSize`.
  LoopPlayer(PluginInstance& plugin, LoopAudio audio, int blockSize);
  // Stops the thread and waits for it.
  ~LoopPlayer();
  LoopPlayer(const LoopPlayer&) = delete;
  LoopPlayer& operator=(const LoopPlayer&) = delete;

  // Blocks processed so far (any thread).
  long long Blocks() const noexcept { return blocks.load(); }
  // Empty while playing; why the audio thread stopped when processing failed (read after it stopped).
  std::string Failure() const;

private:
  void Run() noexcept;

  PluginInstance& plugin;
  LoopAudio audio;
  int blockSize;
  std::atomic<bool> stopping{false};
  std::atomic<bool> failed{false};
  std::atomic<long long> blocks{0};
  std::string failure; // written before `failed` is set
  std::thread thread;
};

} // namespace orvane::host
