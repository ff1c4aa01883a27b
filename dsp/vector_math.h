#pragma once

#include <cstddef>
#include <cstdint>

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
  // x[j] = min(max(|x[j]|, limit) / limit, cap), as std::min gives it, in one pass (a NaN sample gives the ratio
  // at the limit)
  void (*peakRatios)(double* x, double limit, double cap, std::size_t frames) noexcept;
  // curve[j] = max(curve[j], SaturationReduction(|x[j]|, threshold, drive)) where |x[j]| >= threshold
  void (*keepLargerReduction)(const double* x, double* curve, std::size_t frames, double threshold,
                              double drive) noexcept;
  // curve[j] = 1, then keepLargerReduction of left and of right into it; then left[j] and right[j] divided by
  // curve[j] (samples whose curve is 1 may keep their bits instead: the same values)
  void (*saturateStereo)(double* left, double* right, double* curve, std::size_t frames, double threshold,
                         double drive) noexcept;
  // out[2 j] = left[j], out[2 j + 1] = right[j]; left may be right, out overlaps neither
  void (*interleave)(const double* left, const double* right, double* out, std::size_t frames) noexcept;
  // x[j] = x[j] * factor[j]
  void (*multiply)(double* x, const double* factor, std::size_t frames) noexcept;
  // out[j] = in[j] * gain[j] held within [low, high], the larger then the smaller in the processor's own operand
  // order (a NaN product passes); out overlaps neither input
  void (*multiplyClipped)(const double* in, const double* gain, double* out, std::size_t frames, double low,
                          double high) noexcept;
  // level[j] = |in[j]| where that is larger than floor, else floor (a NaN sample gives floor)
  void (*magnitudesAbove)(const double* in, double* level, std::size_t frames, double floor) noexcept;
  // level[j] = |in[j]| where that is larger than level[j] (a NaN sample leaves it)
  void (*raiseToMagnitudes)(const double* in, double* level, std::size_t frames) noexcept;
  // x[j] = 0 where it is NaN, infinite or subnormal, else x[j] held within [-largest, largest]
  void (*cleanAndHold)(double* x, std::size_t frames, double largest) noexcept;
  // to[i] = the bits of from[i] rounded to float (as a cast rounds) XOR the low 32 bits of masks for even i, the
  // high 32 bits for odd i; to overlaps nothing of from
  void (*narrowMasked)(const double* from, std::uint32_t* to, std::size_t count, std::uint64_t masks) noexcept;
  // narrowMasked into first and into second in one pass over from; neither overlaps from or the other
  void (*narrowMaskedTwice)(const double* from, std::uint32_t* first, std::uint32_t* second, std::size_t count,
                            std::uint64_t masks) noexcept;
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
