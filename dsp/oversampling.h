#pragma once

#include <cstddef>

namespace tes::dsp {

// The oversampling policy: the model limits at the host rate times OversamplingFactor, with anti-alias
// filters that keep the audio band up to AntiAliasCutoff. All take the host sample rate in Hz.

// 8 below 40 kHz, 4 up to 60 kHz, 2 up to 100 kHz, 1 above.
constexpr std::size_t OversamplingFactor(double sampleRate) noexcept {
  if (sampleRate < 40000.0) {
    return 8;
  }
  if (sampleRate > 100000.0) {
    return 1;
  }
  if (sampleRate > 60000.0) {
    return 2;
  }
  return 4;
}

constexpr double OversampledRate(double sampleRate) noexcept {
  return static_cast<double>(OversamplingFactor(sampleRate)) * sampleRate;
}

// The anti-alias filters' pass-band edge in Hz.
constexpr double AntiAliasCutoff(double sampleRate) noexcept {
  if (sampleRate < 40000.0) {
    return sampleRate * 0.5 * 0.99;
  }
  if (sampleRate > 90000.0) {
    return 30000.0;
  }
  if (sampleRate > 60000.0) {
    return 28000.0;
  }
  if (sampleRate > 45000.0) {
    return 21000.0;
  }
  return 20500.0;
}

} // namespace tes::dsp
