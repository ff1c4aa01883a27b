/*
 * Computes the stereo test signal sample by sample from absolute time, so any run of frames can be
 * filled on its own and matches the same frames of a whole render. MakeTestSignal fills both
 * channels from frame 0 in memory.
 */
#include "tools/host/cli/test_signal.h"

#include <sndfile.h>

#include <cmath>
#include <numbers>

namespace orvane::host {

void TestSignal::Fill(long long first, double* left, double* right, long long frames) const noexcept {
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  for (long long n = 0; n < frames; ++n) {
    const double t = static_cast<double>(first + n) / sampleRate_;
    const double swell = 0.6 + 0.4 * std::sin(kTwoPi * 0.5 * t);
    // A short burst four times a second, decaying over about 30 ms.
    const double beat = std::fmod(t, 0.25);
    // Thirty milliseconds into a beat the burst has fallen to e^-1, about 37 percent.
    const double burst = std::exp(-beat / 0.03);
    const double chord = 0.5 * std::sin(kTwoPi * 110.0 * t) + 0.3 * std::sin(kTwoPi * 164.8 * t);
    const double click = burst * std::sin(kTwoPi * 60.0 * beat);
    // The factor 2 lifts peaks past 1.0, which is why a float format is needed.
    left[n] = 2.0 * (swell * chord * 0.6 + click * 0.5);
    right[n] = 2.0 * (swell * (0.5 * std::sin(kTwoPi * 138.6 * t) + 0.3 * chord) * 0.6 + click * 0.45);
  }
}

int TestSignalFormat() noexcept { return SF_FORMAT_WAV | SF_FORMAT_FLOAT; }

// Rounded to the nearest frame: 1.5 s at 44100 Hz is 66150 frames.
long long FramesIn(double seconds, int sampleRate) noexcept { return std::llround(seconds * sampleRate); }

AudioData MakeTestSignal(double seconds, int sampleRate) {
  AudioData audio;
  audio.sampleRate = sampleRate;
  audio.format = TestSignalFormat();
  const auto frames = static_cast<std::size_t>(FramesIn(seconds, sampleRate));
  audio.channels.assign(2, std::vector<double>(frames));
  TestSignal(sampleRate).Fill(0, audio.channels[0].data(), audio.channels[1].data(), static_cast<long long>(frames));
  return audio;
}

} // namespace orvane::host
