#pragma once

// The frequency-domain steps of the partitioned convolution around the FFT, written once over the vector
// operations of kernel_ops.h. Include after kernel_ops.h. Spectra of real signals are kept as `bins` complex
// values with bin 0 packed: its real part the value at 0, its imaginary part the value at `bins` (both real).

#include <cstddef>

#include "framework/resample/kernels.h"

namespace r8b::simd {
namespace {

// y_j = sum over p < partitions of x_p h_{j,p}, j < Outputs, complex per bin, for one signal (`Signals` 1) or
// y = sum over p of x_p h_{0,p} + x'_p h_{1,p} for two (`Signals` 2, `Outputs` 1). x[s][p] points at the
// spectrum signal s had p blocks ago; h[s * Outputs + j] at the first of `partitions` filter spectra,
// PartitionStride(bins) apart. Bin 0 of packed spectra multiplies its two real parts separately.
template <typename Ops, int Signals, int Outputs>
void MultiplyAccumulate(const double* const* xRe, const double* const* xIm, const double* const* hRe,
                        const double* const* hIm, int partitions, int bins, double* const* yRe,
                        double* const* yIm) noexcept {
  using V = typename Ops::V;
  constexpr int W = Ops::kLanes;
  // Two vectors of bins at once, each signal in its own sums (added last): Signals x Outputs x 4 accumulator
  // chains of at most two multiply-adds per partition, enough to hide their latency.
  constexpr int U = 2;
  const std::size_t stride = static_cast<std::size_t>(r8b::detail::PartitionStride(bins));
  for (int k = 0; k < bins; k += U * W) {
    V accR[Signals][Outputs][U], accI[Signals][Outputs][U];
    Unrolled<Signals>([&](auto s) __attribute__((always_inline)) {
      Unrolled<Outputs>([&](auto j) __attribute__((always_inline)) {
        Unrolled<U>([&](auto u)
                        __attribute__((always_inline)) { accR[s][j][u] = Ops::Zero(), accI[s][j][u] = Ops::Zero(); });
      });
    });
    for (int p = 0; p < partitions; ++p) {
      const std::size_t filterAt = static_cast<std::size_t>(p) * stride + static_cast<std::size_t>(k);
      Unrolled<Signals>([&](auto s) __attribute__((always_inline)) {
        Unrolled<U>([&](auto u) __attribute__((always_inline)) {
          V xr = Ops::Load(xRe[s * partitions + p] + k + u * W);
          V xi = Ops::Load(xIm[s * partitions + p] + k + u * W);
          // Each operand is used twice (x by every output): loaded once into a register rather than folded
          // into each multiply-add.
          Ops::InRegister(xr);
          Ops::InRegister(xi);
          Unrolled<Outputs>([&](auto j) __attribute__((always_inline)) {
            V hr = Ops::Load(hRe[s * Outputs + j] + filterAt + u * W);
            V hi = Ops::Load(hIm[s * Outputs + j] + filterAt + u * W);
            Ops::InRegister(hr);
            Ops::InRegister(hi);
            accR[s][j][u] = Ops::NegMulAdd(xi, hi, Ops::MulAdd(xr, hr, accR[s][j][u]));
            accI[s][j][u] = Ops::MulAdd(xi, hr, Ops::MulAdd(xr, hi, accI[s][j][u]));
          });
        });
      });
    }
    Unrolled<Outputs>([&](auto j) __attribute__((always_inline)) {
      Unrolled<U>([&](auto u) __attribute__((always_inline)) {
        V sumR = accR[0][j][u], sumI = accI[0][j][u];
        Unrolled<Signals - 1>([&](auto s) __attribute__((always_inline)) {
          sumR = Ops::Add(sumR, accR[s + 1][j][u]);
          sumI = Ops::Add(sumI, accI[s + 1][j][u]);
        });
        Ops::Store(yRe[j] + k + u * W, sumR);
        Ops::Store(yIm[j] + k + u * W, sumI);
      });
    });
  }
  // Bin 0: two real products.
  for (int j = 0; j < Outputs; ++j) {
    double dc = 0.0;
    double nyquist = 0.0;
    for (int p = 0; p < partitions; ++p) {
      const std::size_t filterAt = static_cast<std::size_t>(p) * stride;
      for (int s = 0; s < Signals; ++s) {
        dc += xRe[s * partitions + p][0] * hRe[s * Outputs + j][filterAt];
        nyquist += xIm[s * partitions + p][0] * hIm[s * Outputs + j][filterAt];
      }
    }
    yRe[j][0] = dc;
    yIm[j][0] = nyquist;
  }
}

// z[k] for k <= 2 bins (z[2 bins] == z[0]): the transform of a + i b, a and b real. Writes twice the packed
// spectra of a and b (`bins` values each).
template <typename Ops>
void SplitTwoReal(int bins, const double* zRe, const double* zIm, double* aRe, double* aIm, double* bRe,
                  double* bIm) noexcept {
  using V = typename Ops::V;
  constexpr int W = Ops::kLanes;
  const int n = 2 * bins;
  for (int k = 0; k < bins; k += W) {
    const V zr = Ops::Load(zRe + k), zi = Ops::Load(zIm + k);
    const V mr = Ops::Reverse(Ops::Load(zRe + n - k - W + 1)); // conj z[n - k]
    const V mi = Ops::Sub(Ops::Zero(), Ops::Reverse(Ops::Load(zIm + n - k - W + 1)));
    Ops::Store(aRe + k, Ops::Add(zr, mr));
    Ops::Store(aIm + k, Ops::Add(zi, mi));
    // -i (z - conj z[n - k])
    Ops::Store(bRe + k, Ops::Sub(zi, mi));
    Ops::Store(bIm + k, Ops::Sub(mr, zr));
  }
  aRe[0] = 2.0 * zRe[0];
  aIm[0] = 2.0 * zRe[bins];
  bRe[0] = 2.0 * zIm[0];
  bIm[0] = 2.0 * zIm[bins];
}

// The other way: packed spectra a and b of real signals (`bins` values each) to z[k], k < 2 bins, the
// transform of a + i b. Writes z[2 bins] too (scratch).
template <typename Ops>
void JoinTwoReal(int bins, const double* aRe, const double* aIm, const double* bRe, const double* bIm, double* zRe,
                 double* zIm) noexcept {
  using V = typename Ops::V;
  constexpr int W = Ops::kLanes;
  const int n = 2 * bins;
  for (int k = 0; k < bins; k += W) {
    const V ar = Ops::Load(aRe + k), ai = Ops::Load(aIm + k);
    const V br = Ops::Load(bRe + k), bi = Ops::Load(bIm + k);
    Ops::Store(zRe + k, Ops::Sub(ar, bi));
    Ops::Store(zIm + k, Ops::Add(ai, br));
    // z[n - k] = conj a[k] + i conj b[k], stored reversed.
    Ops::Store(zRe + n - k - W + 1, Ops::Reverse(Ops::Add(ar, bi)));
    Ops::Store(zIm + n - k - W + 1, Ops::Reverse(Ops::Sub(br, ai)));
  }
  zRe[0] = aRe[0];
  zIm[0] = bRe[0];
  zRe[bins] = aIm[0];
  zIm[bins] = bIm[0];
}

// even[j] = x[2 j], odd[j] = x[2 j + 1], j < pairs; touches nothing past them.
template <typename Ops>
void Deinterleave(const double* x, int pairs, double* even, double* odd) noexcept {
  constexpr int W = Ops::kLanes;
  std::ptrdiff_t j = 0;
  for (; j + W <= pairs; j += W) {
    typename Ops::V e, o;
    Ops::Deinterleave(x + 2 * j, e, o);
    Ops::Store(even + j, e);
    Ops::Store(odd + j, o);
  }
  for (; j < pairs; ++j) {
    even[j] = x[2 * j];
    odd[j] = x[2 * j + 1];
  }
}

template <typename Ops>
void Interleave(const double* even, const double* odd, int pairs, double* x) noexcept {
  constexpr int W = Ops::kLanes;
  std::ptrdiff_t j = 0;
  for (; j + W <= pairs; j += W) {
    Ops::Interleave(x + 2 * j, Ops::Load(even + j), Ops::Load(odd + j));
  }
  for (; j < pairs; ++j) {
    x[2 * j] = even[j];
    x[2 * j + 1] = odd[j];
  }
}

} // namespace
} // namespace r8b::simd
