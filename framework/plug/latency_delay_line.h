#pragma once

#include <atomic>
#include <vector>

namespace iplug {

// Delays audio by the reported latency: the host-bypass path, so that bypassed audio stays aligned with
// processed audio. Process runs on the audio thread and never allocates, locks or waits; Reset and Clear
// run on other threads and wait for a Process in progress (at most one block) to end. A Process that
// meets a Reset in progress writes silence for that block.
class LatencyDelayLine {
public:
  LatencyDelayLine(int channels, int latency);

  // any thread but the audio thread: the new delay in samples (negative counts as 0), lines cleared.
  void Reset(int latency);
  // any thread but the audio thread: all lines silent.
  void Clear();

  // audio thread: out[c][i] := in[c][i - latency]. `in` and `out` may be the same buffers. A null input
  // channel reads as silence, a null output channel is skipped; channels beyond the line's are silenced.
  void Process(const double* const* in, int inChannels, double* const* out, int outChannels, int nFrames) noexcept;
  // audio thread: clears the lines (the bypass path starts from silence).
  void ClearFromAudioThread() noexcept;

  int Latency() const noexcept { return latency.load(std::memory_order_relaxed); }
  int Channels() const noexcept { return static_cast<int>(lines.size()); }

private:
  void Acquire() noexcept;
  void Release() noexcept { busy.store(false, std::memory_order_release); }

  std::vector<std::vector<double>> lines; // one ring buffer of `latency` samples per channel
  std::atomic<int> latency{0};
  int position = 0; // next sample to read and overwrite, shared by all channels
  std::atomic<bool> busy{false};
};

} // namespace iplug
