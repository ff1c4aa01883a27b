#pragma once

#include <cfloat>
#include <cmath>

namespace iplug {

// What a host may receive: a finite sample that is zero or normal. NaN, infinities and subnormal values
// become silence (hosts and validators reject subnormal output, and no later arithmetic should meet one).
constexpr double CleanSample(double x) noexcept { return std::abs(x) >= DBL_MIN && std::abs(x) <= DBL_MAX ? x : 0.0; }

// A double sample as a host's 32-bit one: values too small for a normal float (and NaN) become zero,
// values beyond the float range are held at its largest value instead of becoming infinite.
constexpr float ToCleanFloat(double x) noexcept {
  if (!(std::abs(x) >= static_cast<double>(FLT_MIN)))
    return 0.0f;
  if (std::abs(x) > static_cast<double>(FLT_MAX))
    return x > 0.0 ? FLT_MAX : -FLT_MAX;
  return static_cast<float>(x);
}

// audio thread: CleanSample over a block, in place.
inline void CleanSamples(double* samples, int count) noexcept {
  for (int i = 0; i < count; ++i)
    samples[i] = CleanSample(samples[i]);
}

} // namespace iplug
