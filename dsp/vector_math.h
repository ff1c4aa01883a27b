#pragma once

#include <cstddef>

#include "framework/simd/simd_level.h"

namespace tes::dsp {

// The limiter model's division-bound (and a few other) block loops, built once per instruction set like the resampler's
// kernels and picked the same way (orvane::simd::ActiveLevel, when a unit is built). Each element is computed exactly
// as the plain loop would, whatever the width: only the divider's throughput changes.
// audio thread: none allocates.
struct VectorMath {
  // x[j] = x[j] / divisor[j]
  void (*divide)(double* x, const double* divisor, std::size_t frames) noexcept;
  // x[j] = x[j] / divisor
  void (*divideBy)(double* x, double divisor, std::size_t frames) noexcept;
  // to[j] = 1 / from[j]
  void (*reciprocals)(const double* from, double* to, std::size_t frames) noexcept;
  // x[j] = min(x[j] / divisor, cap), as std::min gives it
  void (*divideCapped)(double* x, double divisor, double cap, std::size_t frames) noexcept;
  // curve[j] = max(curve[j], |x[j]| / SaturatedLevel(|x[j]|, threshold, drive)) where |x[j]| >= threshold
  void (*keepLargerReduction)(const double* x, double* curve, std::size_t frames, double threshold,
                              double drive) noexcept;
  // curve[j] = 1, then keepLargerReduction of left and of right into it; then left[j] and right[j] divided by
  // curve[j] (samples whose curve is 1 may keep their bits instead: the same values)
  void (*saturateStereo)(double* left, double* right, double* curve, std::size_t frames, double threshold,
                         double drive) noexcept;
  // out[2 j] = left[j], out[2 j + 1] = right[j]; left may be right, out overlaps neither
  void (*interleave)(const double* left, const double* right, double* out, std::size_t frames) noexcept;
};

// The table for the active level (see above); its address stays valid for the process.
const VectorMath& ActiveVectorMath() noexcept;
// The table of an available level.
const VectorMath& VectorMathFor(orvane::simd::Level level) noexcept;

// The table of each level, from vector_math_per_level.cpp built for that level (x86-64: all three; elsewhere
// the baseline only).
template <orvane::simd::Level>
const VectorMath& VectorMathBuiltFor() noexcept;

} // namespace tes::dsp
