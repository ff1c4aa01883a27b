#pragma once

#include <memory>
#include <vector>

namespace r8b::detail {

// The tables of one complex FFT size for kernels of a given vector width. The kernels (fft_kernel.h) see
// the data as `size / lanes` vectors: each lane runs its own FFT over every lanes-th sample (radix-4 passes
// that sort themselves, so input and output stay in natural order), then one radix-`lanes` step across the
// lanes finishes the transform. Built on the host thread; read-only afterwards.
struct FftPlan {
  // `size`: a power of two of at least lanes x lanes (and 4); `lanes`: 1, 2, 4 or 8.
  FftPlan(int size, int lanes);
  // The table pointers point into this object's own vectors.
  FftPlan(const FftPlan&) = delete;
  FftPlan& operator=(const FftPlan&) = delete;
  ~FftPlan() = default;

  int size;
  int lanes;
  // The tables, as plain pointers: the kernel files are built for wider instruction sets, and a call there to
  // an inline library function (std::vector::data) leaves a copy built for that set which the linker may pick
  // for every other caller too.
  // Per radix-4 pass of length n over the lanes' sequences, for p < n / 4: the real and imaginary parts of
  // e^(-2 pi i p / n), its square and its cube, six values per p.
  const double* passTwiddles;
  // For lanes' lengths from kMinEighthRows on, a first pass of radix 8 instead, for p < rows / 8: e^(-2 pi i p
  // k / rows) for k = 1 .. 7, real and imaginary parts, 14 values per p; then the radix-4 passes' twiddles as
  // above for the lengths rows / 8, rows / 32, ...
  static constexpr int kMinEighthRows = 64;
  const double* eighthTwiddles;
  const double* afterEighthTwiddles;
  // e^(-2 pi i r k / size) for k < size / lanes and lane r, real and imaginary parts, as the lane step reads
  // them: at [(b + r) * lanes + m] for k = b + m, b a multiple of lanes and m < lanes.
  const double* laneTwiddleRe;
  const double* laneTwiddleIm;
  // cos and sin of pi k / size for k < size: the step between a complex transform of `size` points and the
  // real transform of 2 x size samples it computes.
  const double* halfCos;
  const double* halfSin;

private:
  std::vector<double> passTable, eighthTable, afterEighthTable, laneReTable, laneImTable, cosTable, sinTable;
};

// Any thread but the audio one: the plan for (size, lanes), built at the first request and kept for the
// process (a few sizes and widths at most).
std::shared_ptr<const FftPlan> SharedFftPlan(int size, int lanes);

} // namespace r8b::detail
