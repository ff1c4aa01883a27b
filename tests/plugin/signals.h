/*
 * Builds test signals and measures their levels for the end-to-end tests. Sine and Impulse produce
 * sample vectors; Peak, Rms and ArgPeak measure them, and the first two can start at an index to
 * skip a leading part. The last two functions convert between decibels and linear gain.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

// Test signals and level measurements for the plug-in's end-to-end tests.
namespace tes::test {

inline std::vector<double> Sine(std::size_t frames, double amplitude, double frequency, double sampleRate) {
  std::vector<double> signal(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    signal[i] = amplitude * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / sampleRate);
  }
  return signal;
}

inline std::vector<double> Impulse(std::size_t frames, std::size_t position, double amplitude) {
  std::vector<double> signal(frames, 0.0);
  // at() raises std::out_of_range when position is not below frames.
  signal.at(position) = amplitude;
  return signal;
}

inline double Peak(const std::vector<double>& signal, std::size_t from = 0) {
  double peak = 0.0;
  for (std::size_t i = from; i < signal.size(); ++i) {
    peak = std::max(peak, std::abs(signal[i]));
  }
  return peak;
}

inline double Rms(const std::vector<double>& signal, std::size_t from = 0) {
  double sum = 0.0;
  for (std::size_t i = from; i < signal.size(); ++i) {
    sum += signal[i] * signal[i];
  }
  // An empty range gives 0 instead of dividing by zero.
  return signal.size() > from ? std::sqrt(sum / static_cast<double>(signal.size() - from)) : 0.0;
}

inline std::size_t ArgPeak(const std::vector<double>& signal) {
  std::size_t best = 0;
  // Ties keep the earliest index, and an empty signal gives 0.
  for (std::size_t i = 1; i < signal.size(); ++i) {
    if (std::abs(signal[i]) > std::abs(signal[best])) {
      best = i;
    }
  }
  return best;
}

// Twenty decibels per factor of ten in amplitude, so -6 dB gives about 0.501.
inline double DecibelsToGain(double decibels) { return std::pow(10.0, decibels / 20.0); }

inline double ToDecibels(double factor) { return 20.0 * std::log10(factor); }

} // namespace tes::test
