/*
 * Converts parameter values into the gain factors, the saturation amount and the limiter timings
 * that the DSP messages carry. Preserve sets the timing through two three-point maps, and each
 * millisecond value becomes a whole number of samples, rounded up.
 */
#include "plugin/param_conversions.h"

#include <algorithm>
#include <cmath>

namespace tes {
namespace {

// Piecewise-linear through (0, a), (0.5, b), (1, c), flat outside 0..1.
double ThreePointMap(double x, double a, double b, double c) noexcept {
  if (x < 0.0) {
    return a;
  }
  if (x <= 0.5) {
    // For example, x = 0.25 between 2 and 2.5 gives 2 + 0.5 × 0.5 = 2.25.
    return a + (b - a) * 2.0 * x;
  }
  if (x <= 1.0) {
    return b + (c - b) * 2.0 * (x - 0.5);
  }
  return c;
}

std::uint64_t MillisecondsToSamples(double ms, double sampleRate) noexcept {
  // For example, 2.5 ms at 44100 Hz is 110.25 samples, which rounds up to 111.
  const double samples = std::ceil(ms * sampleRate * 0.001);
  // A rate that is not finite or not positive gives no time at all rather than an undefined conversion.
  return samples > 0.0 && std::isfinite(samples) ? static_cast<std::uint64_t>(samples) : 0;
}

} // namespace

double DecibelsToGainExp(double decibels) noexcept { return std::exp(decibels * kDecibelsToNepers); }

double DecibelsToGainPow(double decibels) noexcept { return std::pow(10.0, decibels * 0.05); }

double SaturationFromPercent(double percent) noexcept { return std::clamp(percent / 100.0, 0.0, 1.0); }

LimiterTiming LimiterTimingFor(double preservePercent, double sampleRate) noexcept {
  const double preserve = std::clamp(preservePercent / 100.0, 0.0, 1.0);
  LimiterTiming timing{};
  // Attack maps from 1 - preserve, so it falls from 4 ms at 0% to 2 ms at 100%, while hold rises
  // from 0 to 2 ms.
  timing.attackMs = ThreePointMap(1.0 - preserve, 2.0, 2.5, 4.0);
  timing.holdMs = 4.0 - timing.attackMs;
  // Release rises from 16 ms at 0% to 400 ms at 100%.
  timing.releaseMs = ThreePointMap(preserve, 16.0, 125.0, 400.0);
  timing.attackSamples = MillisecondsToSamples(timing.attackMs, sampleRate);
  timing.releaseSamples = MillisecondsToSamples(timing.releaseMs, sampleRate);
  timing.holdSamples = MillisecondsToSamples(timing.holdMs, sampleRate);
  return timing;
}

} // namespace tes
