/*
 * Delays each channel through its own ring buffer, with one read/write position shared by all
 * channels. The busy flag is a small lock: Reset and Clear spin on it with yields, while the audio
 * thread tries it once and, if it is taken, writes silence or skips clearing instead of waiting.
 * While the flag is held, every line holds exactly Latency() samples, which lets Process index the
 * rings by position.
 */
#include "framework/plug/latency_delay_line.h"

#include <algorithm>
#include <thread>

namespace iplug {

LatencyDelayLine::LatencyDelayLine(int channels, int initialLatency)
    : lines(static_cast<std::size_t>(std::max(channels, 0))) {
  Reset(initialLatency);
}

void LatencyDelayLine::Acquire() noexcept {
  while (busy.exchange(true, std::memory_order_acquire))
    std::this_thread::yield();
}

void LatencyDelayLine::Reset(int newLatency) {
  const int length = std::max(newLatency, 0);
  Acquire();
  try {
    for (std::vector<double>& line : lines)
      line.assign(static_cast<std::size_t>(length), 0.0);
  } catch (...) {
    for (std::vector<double>& line : lines)
      line.clear();
    latency.store(0, std::memory_order_relaxed);
    position = 0;
    Release();
    throw;
  }
  latency.store(length, std::memory_order_relaxed);
  position = 0;
  Release();
}

void LatencyDelayLine::Clear() {
  Acquire();
  for (std::vector<double>& line : lines)
    std::fill(line.begin(), line.end(), 0.0);
  position = 0;
  Release();
}

void LatencyDelayLine::ClearFromAudioThread() noexcept {
  if (busy.exchange(true, std::memory_order_acquire))
    return; // a Reset is running: it clears the lines itself
  for (std::vector<double>& line : lines)
    std::fill(line.begin(), line.end(), 0.0);
  position = 0;
  Release();
}

void LatencyDelayLine::Process(const double* const* in, int inChannels, double* const* out, int outChannels,
                               int nFrames) noexcept {
  if (out == nullptr || nFrames <= 0)
    return;
  // True means Reset or Clear holds the flag; this call then does not own it and must not release
  // it.
  const bool resetting = busy.exchange(true, std::memory_order_acquire);
  const int length = resetting ? 0 : Latency();
  for (int c = 0; c < outChannels; ++c) {
    double* output = out[c];
    if (output == nullptr)
      continue;
    const double* input = in != nullptr && c < inChannels ? in[c] : nullptr;
    if (resetting || input == nullptr || c >= Channels()) {
      std::fill(output, output + nFrames, 0.0);
      continue;
    }
    if (length == 0) {
      if (input != output)
        std::copy(input, input + nFrames, output);
      continue;
    }
    // State: ring = this channel's line, pos = next slot to read (oldest sample) and overwrite.
    double* ring = lines[static_cast<std::size_t>(c)].data();
    int pos = position;
    for (int i = 0; i < nFrames; ++i) {
      const double x = input[i]; // read before writing: in and out may alias
      // Each output reads the slot written length frames earlier: with length 3 and position 2,
      // frames 0..3 read slots 2, 0, 1, 2.
      output[i] = ring[pos];
      ring[pos] = x;
      if (++pos == length)
        pos = 0;
    }
  }
  if (!resetting) {
    if (length > 0)
      position = static_cast<int>((static_cast<long long>(position) + nFrames) % length);
    Release();
  }
}

} // namespace iplug
