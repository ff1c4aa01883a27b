#pragma once

#include <cstdint>

// How parameter values become the numbers the DSP messages carry. Pure functions, any thread.
namespace tes {

// ln 10 / 20: decibels to a natural-log exponent. Used for "drive" and "compensate".
inline constexpr double kDecibelsToNepers = 0.1151292546497;

// A gain factor as exp(dB x ln10/20): "drive" and "compensate".
double DecibelsToGainExp(double decibels) noexcept;

// A gain factor as 10^(dB/20): "threshold" and "normalize" minus "threshold".
double DecibelsToGainPow(double decibels) noexcept;

// Saturation amount 0..1 from "Hal:saturate" in percent.
double SaturationFromPercent(double percent) noexcept;

// The limiter's timing derived from "Hal:preserve": more preservation means a shorter attack, a longer hold
// and a longer release. Attack plus hold is always 4 ms.
struct LimiterTiming {
  double attackMs;
  double holdMs;
  double releaseMs;
  std::uint64_t attackSamples;
  std::uint64_t releaseSamples;
  std::uint64_t holdSamples;
};

LimiterTiming LimiterTimingFor(double preservePercent, double sampleRate) noexcept;

} // namespace tes
