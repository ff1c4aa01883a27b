#pragma once

#include <cfloat>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  int i = 0;
#if defined(__SSE2__)
  // Two samples a step, without a branch: this pass runs over every output block.
  const __m128d sign = _mm_set1_pd(-0.0);
  const __m128d smallest = _mm_set1_pd(DBL_MIN);
  const __m128d largest = _mm_set1_pd(DBL_MAX);
  for (; i + 2 <= count; i += 2) {
    const __m128d x = _mm_loadu_pd(samples + i);
    const __m128d magnitude = _mm_andnot_pd(sign, x);
    // Both comparisons are false for NaN.
    const __m128d keep = _mm_and_pd(_mm_cmpge_pd(magnitude, smallest), _mm_cmple_pd(magnitude, largest));
    _mm_storeu_pd(samples + i, _mm_and_pd(keep, x));
  }
#endif
  for (; i < count; ++i)
    samples[i] = CleanSample(samples[i]);
}

} // namespace iplug
