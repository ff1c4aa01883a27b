#pragma once
// A loud stereo test signal: a chord with a swelling envelope and short bursts, peaks about 6 dB above
// full scale (written as 32-bit float, so they survive).

#include "tools/host/cli/audio_file.h"

namespace orvane::host {

class TestSignal {
public:
  explicit TestSignal(int sampleRate) noexcept : sampleRate_(sampleRate) {}
  // Frames [first, first + frames) of the signal, whose start is frame 0.
  void Fill(long long first, double* left, double* right, long long frames) const noexcept;

private:
  int sampleRate_;
};

// `seconds` of the signal in memory, in the format `generate` writes.
AudioData MakeTestSignal(double seconds, int sampleRate);
// The libsndfile format `generate` asks for (the container follows the file name).
int TestSignalFormat() noexcept;
// Frames in `seconds` of audio at `sampleRate`.
long long FramesIn(double seconds, int sampleRate) noexcept;

} // namespace orvane::host
