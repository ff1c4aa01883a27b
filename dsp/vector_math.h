#pragma once

#include <cstddef>

namespace tes::dsp {

// The limiter model's division-bound block loops, built for the x86-64 baseline, AVX2 and AVX-512 like the
// resampler's kernels and picked the same way (r8b::ActiveSimdLevel, when a unit is built). Each element is
// computed exactly as the plain loop would, whatever the width: only the divider's throughput changes.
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
};

// The table for the active level (see above); its address stays valid for the process.
const VectorMath& ActiveVectorMath() noexcept;

// One table per instruction set, each from its own file built for that set.
const VectorMath& BaselineVectorMath() noexcept;
const VectorMath& Avx2VectorMath() noexcept;
const VectorMath& Avx512VectorMath() noexcept;

} // namespace tes::dsp
