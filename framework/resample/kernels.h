#pragma once

#include "framework/resample/fft.h"
#include "framework/simd/simd_level.h"

namespace r8b::detail {

// The largest FIR tile of any kernel: buffers the FIR reads and writes are padded by this much.
inline constexpr int kMaxFirTile = 64;
// Where the partition spectra, and the ring slots of past blocks' spectra, of `bins` values each start: a
// line apart from the next power of two for the long transforms, whose partitions would otherwise fall on the
// same few cache sets as the products walk them together. (Internal linkage: the wider kernel builds may not
// share code with the rest.)
static constexpr int PartitionStride(int bins) noexcept { return bins >= 128 ? bins + 8 : bins; }

// The resampler's hot routines for one instruction set, picked when a stage is built. Lengths handed to the
// vector routines are multiples of `lanes` unless said otherwise. audio thread: none allocates.
struct Kernels {
  orvane::simd::Level level;
  int lanes;
  // From how many taps per polyphase branch on a sharp filter runs faster partly through the FFT
  // (HybridPolyphaseStage) than directly, 0 for never: with 16 registers the direct filter holds few outputs
  // per pass over the taps, and without fused multiply-adds its adds are the limit from fewer taps on; with
  // 32 registers it keeps up.
  int hybridSharpBranchTaps;

  // out[t] = sum over i < length of taps[i] x[t + i], t < count, taps symmetric. Works in whole tiles of at
  // most kMaxFirTile outputs: reads x[0 .. RoundUp(count, tile) + length - 1), writes out[0 .. RoundUp(count,
  // tile)). Each output is the same sum in the same order wherever it falls, so a stream does not depend on
  // its split into calls.
  void (*symmetricFir)(const double* x, int count, const double* taps, int length, double* out) noexcept;
  // The same, added to what out holds.
  void (*symmetricFirAdd)(const double* x, int count, const double* taps, int length, double* out) noexcept;
  // Both branches of a rate doubling, interleaved: out[2 t] = sum of taps0[i] x0[t + i], out[2 t + 1] the
  // same over branch 1; writes out[0 .. 2 RoundUp(count, tile)).
  void (*doublingFir)(const double* x0, const double* taps0, int length0, const double* x1, const double* taps1,
                      int length1, int count, double* out) noexcept;
  // Both branches of a rate halving, summed: out[t] = sum of taps0[i] x0[t + i] + the same over branch 1; writes
  // out[0 .. RoundUp(count, tile)).
  void (*halvingFir)(const double* x0, const double* taps0, int length0, const double* x1, const double* taps1,
                     int length1, int count, double* out) noexcept;
  // The same four for taps of any shape.
  void (*fir)(const double* x, int count, const double* taps, int length, double* out) noexcept;
  void (*firAdd)(const double* x, int count, const double* taps, int length, double* out) noexcept;
  void (*doublingFirAny)(const double* x0, const double* taps0, int length0, const double* x1, const double* taps1,
                         int length1, int count, double* out) noexcept;
  void (*halvingFirAny)(const double* x0, const double* taps0, int length0, const double* x1, const double* taps1,
                        int length1, int count, double* out) noexcept;
  // out[t] += add[t], t < count.
  void (*addInto)(const double* add, int count, double* out) noexcept;

  // Complex FFT of plan.size points (e^-i; InverseFft e^+i, unscaled), natural order. `in` is kept; `out` and
  // `work` hold plan.size values each.
  void (*fft)(const FftPlan& plan, const double* inRe, const double* inIm, double* outRe, double* outIm, double* workRe,
              double* workIm) noexcept;
  void (*inverseFft)(const FftPlan& plan, const double* inRe, const double* inIm, double* outRe, double* outIm,
                     double* workRe, double* workIm) noexcept;
  // Between a complex FFT of plan.size points and the spectrum of 2 x plan.size real samples (see
  // fft_kernel.h); the packed spectrum keeps the value at plan.size in bin 0's imaginary part.
  void (*realForwardSplit)(const FftPlan& plan, const double* zRe, const double* zIm, double* xRe,
                           double* xIm) noexcept;
  void (*realInverseSplit)(const FftPlan& plan, const double* yRe, const double* yIm, double* zRe,
                           double* zIm) noexcept;
  // Between the transform of a + i b (2 x bins points) and the packed spectra of the real a and b.
  void (*splitTwoReal)(int bins, const double* zRe, const double* zIm, double* aRe, double* aIm, double* bRe,
                       double* bIm) noexcept;
  void (*joinTwoReal)(int bins, const double* aRe, const double* aIm, const double* bRe, const double* bIm, double* zRe,
                      double* zIm) noexcept;
  // Partitioned products (convolution_kernel.h): one input signal into two outputs, and two into one.
  void (*multiplyAccumulateOneToTwo)(const double* const* xRe, const double* const* xIm, const double* const* hRe,
                                     const double* const* hIm, int partitions, int bins, double* const* yRe,
                                     double* const* yIm) noexcept;
  void (*multiplyAccumulateTwoToOne)(const double* const* xRe, const double* const* xIm, const double* const* hRe,
                                     const double* const* hIm, int partitions, int bins, double* const* yRe,
                                     double* const* yIm) noexcept;
  // even[j] = x[2 j], odd[j] = x[2 j + 1] for j < pairs (any count), and back.
  void (*deinterleave)(const double* x, int pairs, double* even, double* odd) noexcept;
  void (*interleave)(const double* even, const double* odd, int pairs, double* x) noexcept;
};

// The kernels of an available level (see framework/simd/simd_level.h).
const Kernels& KernelsFor(orvane::simd::Level level) noexcept;
const Kernels& ActiveKernels() noexcept;
// One lane, plain code: the same results on every processor (filter spectra are computed with it).
const Kernels& PortableKernels() noexcept;

// The table of each level, from kernels_per_level.cpp built for that level (x86-64: all three; elsewhere the
// baseline only).
template <orvane::simd::Level>
const Kernels& KernelsBuiltFor() noexcept;

} // namespace r8b::detail
