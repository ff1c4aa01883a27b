#pragma once

// The complex FFT and the real-signal steps around it, written once over the vector operations of
// kernel_ops.h and instantiated by each kernel file. Include after kernel_ops.h. Split arrays (real parts, then
// imaginary parts) throughout; every size a multiple of the vector width.

#include <cstddef>

#include "framework/resample/fft.h"

namespace r8b::simd {
namespace {

// (ar + i ai)(br + i bi); each factor is used twice, so it is kept in a register (not loaded twice).
template <typename Ops>
ORVANE_ALWAYS_INLINE void ComplexMul(typename Ops::V ar, typename Ops::V ai, typename Ops::V br, typename Ops::V bi,
                                     typename Ops::V& re, typename Ops::V& im) noexcept {
  Ops::InRegister(ar);
  Ops::InRegister(ai);
  Ops::InRegister(br);
  Ops::InRegister(bi);
  re = Ops::MulSub(ar, br, Ops::Mul(ai, bi));
  im = Ops::MulAdd(ar, bi, Ops::Mul(ai, br));
}

// In-register DFT of the vectors r[0 .. W), i[0 .. W) (element-wise), natural order in and out.
template <typename Ops>
ORVANE_ALWAYS_INLINE void Dft4(typename Ops::V* r, typename Ops::V* i, std::ptrdiff_t stride) noexcept {
  using V = typename Ops::V;
  const V apcR = Ops::Add(r[0], r[2 * stride]), apcI = Ops::Add(i[0], i[2 * stride]);
  const V amcR = Ops::Sub(r[0], r[2 * stride]), amcI = Ops::Sub(i[0], i[2 * stride]);
  const V bpdR = Ops::Add(r[stride], r[3 * stride]), bpdI = Ops::Add(i[stride], i[3 * stride]);
  const V bmdR = Ops::Sub(r[stride], r[3 * stride]), bmdI = Ops::Sub(i[stride], i[3 * stride]);
  r[0] = Ops::Add(apcR, bpdR), i[0] = Ops::Add(apcI, bpdI);
  r[2 * stride] = Ops::Sub(apcR, bpdR), i[2 * stride] = Ops::Sub(apcI, bpdI);
  r[stride] = Ops::Add(amcR, bmdI), i[stride] = Ops::Sub(amcI, bmdR);
  r[3 * stride] = Ops::Sub(amcR, bmdI), i[3 * stride] = Ops::Add(amcI, bmdR);
}

// The butterflies of a radix-4 pass whose twiddles are all 1 (its first group, or all of a pass of length 4)
// over s interleaved sequences: inputs `step` apart, outputs W s apart.
template <typename Ops>
ORVANE_ALWAYS_INLINE void Radix4Unturned(const double* xr, const double* xi, double* yr, double* yi, int s,
                                         std::ptrdiff_t step) noexcept {
  using V = typename Ops::V;
  constexpr int W = Ops::kLanes;
  const std::ptrdiff_t outStep = std::ptrdiff_t{W} * s;
  for (std::ptrdiff_t q = 0; q < outStep; q += W) {
    V r[4], i[4];
    Unrolled<4>([&](auto k) __attribute__((always_inline)) {
      r[k] = Ops::Load(xr + q + k * step);
      i[k] = Ops::Load(xi + q + k * step);
    });
    Dft4<Ops>(r, i, 1);
    Unrolled<4>([&](auto k) __attribute__((always_inline)) {
      Ops::Store(yr + q + k * outStep, r[k]);
      Ops::Store(yi + q + k * outStep, i[k]);
    });
  }
}

// One self-sorting radix-4 pass over the lanes' sequences: `rows` vectors seen as s interleaved sequences of
// length n (n s == rows). Reads x, writes y.
template <typename Ops>
ORVANE_ALWAYS_INLINE void Radix4Pass(const double* xr, const double* xi, double* yr, double* yi, int n, int s,
                                     const double* twiddles) noexcept {
  using V = typename Ops::V;
  constexpr int W = Ops::kLanes;
  const int quarter = n / 4;
  if (quarter == 1) {
    // The last pass turns by 1 only: butterflies alone.
    Radix4Unturned<Ops>(xr, xi, yr, yi, s, std::ptrdiff_t{W} * s);
    return;
  }
  const std::ptrdiff_t ws = std::ptrdiff_t{W} * s; // s vectors
  const std::ptrdiff_t step = ws * quarter;        // between the four inputs of a butterfly
  // p = 0 turns by 1: butterflies alone, the same values without the products.
  Radix4Unturned<Ops>(xr, xi, yr, yi, s, step);
  for (std::ptrdiff_t p = 1; p < quarter; ++p) {
    const double* t = twiddles + 6 * p;
    const V w1r = Ops::Set1(t[0]), w1i = Ops::Set1(t[1]);
    const V w2r = Ops::Set1(t[2]), w2i = Ops::Set1(t[3]);
    const V w3r = Ops::Set1(t[4]), w3i = Ops::Set1(t[5]);
    const double* ar = xr + ws * p;
    const double* ai = xi + ws * p;
    double* out0r = yr + ws * 4 * p;
    double* out0i = yi + ws * 4 * p;
    const std::ptrdiff_t outStep = ws;
    for (std::ptrdiff_t q = 0; q < ws; q += W) {
      const V aR = Ops::Load(ar + q), aI = Ops::Load(ai + q);
      const V bR = Ops::Load(ar + q + step), bI = Ops::Load(ai + q + step);
      const V cR = Ops::Load(ar + q + 2 * step), cI = Ops::Load(ai + q + 2 * step);
      const V dR = Ops::Load(ar + q + 3 * step), dI = Ops::Load(ai + q + 3 * step);
      const V apcR = Ops::Add(aR, cR), apcI = Ops::Add(aI, cI);
      const V amcR = Ops::Sub(aR, cR), amcI = Ops::Sub(aI, cI);
      const V bpdR = Ops::Add(bR, dR), bpdI = Ops::Add(bI, dI);
      const V bmdR = Ops::Sub(bR, dR), bmdI = Ops::Sub(bI, dI);
      Ops::Store(out0r + q, Ops::Add(apcR, bpdR));
      Ops::Store(out0i + q, Ops::Add(apcI, bpdI));
      V re, im;
      // (a - c) - i (b - d), (a + c) - (b + d), (a - c) + i (b - d), each turned by its twiddle.
      ComplexMul<Ops>(Ops::Add(amcR, bmdI), Ops::Sub(amcI, bmdR), w1r, w1i, re, im);
      Ops::Store(out0r + q + outStep, re);
      Ops::Store(out0i + q + outStep, im);
      ComplexMul<Ops>(Ops::Sub(apcR, bpdR), Ops::Sub(apcI, bpdI), w2r, w2i, re, im);
      Ops::Store(out0r + q + 2 * outStep, re);
      Ops::Store(out0i + q + 2 * outStep, im);
      ComplexMul<Ops>(Ops::Sub(amcR, bmdI), Ops::Add(amcI, bmdR), w3r, w3i, re, im);
      Ops::Store(out0r + q + 3 * outStep, re);
      Ops::Store(out0i + q + 3 * outStep, im);
    }
  }
}

// The only pass when the lanes' length is 2.
template <typename Ops>
ORVANE_ALWAYS_INLINE void Radix2Pass(const double* xr, const double* xi, double* yr, double* yi, int s) noexcept {
  constexpr int W = Ops::kLanes;
  const std::ptrdiff_t ws = std::ptrdiff_t{W} * s; // s vectors
  for (std::ptrdiff_t q = 0; q < ws; q += W) {
    const auto aR = Ops::Load(xr + q), aI = Ops::Load(xi + q);
    const auto bR = Ops::Load(xr + q + ws), bI = Ops::Load(xi + q + ws);
    Ops::Store(yr + q, Ops::Add(aR, bR));
    Ops::Store(yi + q, Ops::Add(aI, bI));
    Ops::Store(yr + q + ws, Ops::Sub(aR, bR));
    Ops::Store(yi + q + ws, Ops::Sub(aI, bI));
  }
}

// In-register 8-point DFT of the vectors r[0 .. 8), i[0 .. 8) (element-wise), natural order in and out: even
// and odd inputs through a 4-point DFT each, then one radix-2 step with the eighth-turn twiddles.
template <typename Ops>
ORVANE_ALWAYS_INLINE void Dft8(typename Ops::V* r, typename Ops::V* i) noexcept {
  using V = typename Ops::V;
  Dft4<Ops>(r, i, 2);
  Dft4<Ops>(r + 1, i + 1, 2);
  // Now r[2k] holds E[k], r[2k + 1] holds O[k].
  const V half = Ops::Set1(0.70710678118654752440);
  V oR[4], oI[4];
  oR[0] = r[1], oI[0] = i[1];
  oR[1] = Ops::Mul(Ops::Add(r[3], i[3]), half), oI[1] = Ops::Mul(Ops::Sub(i[3], r[3]), half); // (1 - i) / sqrt 2
  oR[2] = i[5], oI[2] = Ops::Sub(Ops::Zero(), r[5]);                                          // -i
  oR[3] = Ops::Mul(Ops::Sub(i[7], r[7]), half), oI[3] = Ops::Mul(Ops::Sub(Ops::Zero(), Ops::Add(r[7], i[7])), half);
  V eR[4], eI[4];
  Unrolled<4>([&](auto k) __attribute__((always_inline)) { eR[k] = r[2 * k], eI[k] = i[2 * k]; });
  Unrolled<4>([&](auto k) __attribute__((always_inline)) {
    r[k] = Ops::Add(eR[k], oR[k]), i[k] = Ops::Add(eI[k], oI[k]);
    r[k + 4] = Ops::Sub(eR[k], oR[k]), i[k + 4] = Ops::Sub(eI[k], oI[k]);
  });
}

template <typename Ops>
ORVANE_ALWAYS_INLINE void SmallDft(typename Ops::V (&r)[Ops::kLanes], typename Ops::V (&i)[Ops::kLanes]) noexcept {
  using V = typename Ops::V;
  constexpr int W = Ops::kLanes;
  if constexpr (W == 2) {
    const V r0 = r[0], i0 = i[0];
    r[0] = Ops::Add(r0, r[1]), i[0] = Ops::Add(i0, i[1]);
    r[1] = Ops::Sub(r0, r[1]), i[1] = Ops::Sub(i0, i[1]);
  } else if constexpr (W == 4) {
    Dft4<Ops>(r, i, 1);
  } else if constexpr (W == 8) {
    Dft8<Ops>(r, i);
  }
}

// Radix-8 butterflies whose twiddles are all 1 (the first group of a radix-8 pass, or all of a pass of
// length 8) over s interleaved sequences: inputs `step` apart, outputs W s apart.
template <typename Ops>
ORVANE_ALWAYS_INLINE void Radix8Unturned(const double* xr, const double* xi, double* yr, double* yi, int s,
                                         std::ptrdiff_t step) noexcept {
  using V = typename Ops::V;
  constexpr int W = Ops::kLanes;
  const std::ptrdiff_t outStep = std::ptrdiff_t{W} * s;
  for (std::ptrdiff_t q = 0; q < outStep; q += W) {
    V r[8], i[8];
    Unrolled<8>([&](auto k) __attribute__((always_inline)) {
      r[k] = Ops::Load(xr + q + k * step);
      i[k] = Ops::Load(xi + q + k * step);
    });
    Dft8<Ops>(r, i);
    Unrolled<8>([&](auto k) __attribute__((always_inline)) {
      Ops::Store(yr + q + k * outStep, r[k]);
      Ops::Store(yi + q + k * outStep, i[k]);
    });
  }
}

// The last pass when the lanes' length is twice a power of four: sequences of length 8 with stride s, one
// radix-8 butterfly each (its twiddles are eighth turns), in place of a turned radix-4 pass and a radix-2 one.
template <typename Ops>
ORVANE_ALWAYS_INLINE void Radix8Pass(const double* xr, const double* xi, double* yr, double* yi, int s) noexcept {
  Radix8Unturned<Ops>(xr, xi, yr, yi, s, std::ptrdiff_t{Ops::kLanes} * s);
}

// The first pass as radix 8 (one sequence of length n per lane): where that saves a pass over the data.
// Twiddles as FftPlan::eighthTwiddles holds them.
template <typename Ops>
ORVANE_ALWAYS_INLINE void Radix8FirstPass(const double* xr, const double* xi, double* yr, double* yi, int n,
                                          const double* twiddles) noexcept {
  using V = typename Ops::V;
  constexpr int W = Ops::kLanes;
  const int eighth = n / 8;
  const std::ptrdiff_t step = std::ptrdiff_t{W} * eighth; // between the eight inputs of a butterfly
  Radix8Unturned<Ops>(xr, xi, yr, yi, 1, step);
  for (std::ptrdiff_t p = 1; p < eighth; ++p) {
    const double* t = twiddles + 14 * p;
    V r[8], i[8];
    Unrolled<8>([&](auto k) __attribute__((always_inline)) {
      r[k] = Ops::Load(xr + W * p + k * step);
      i[k] = Ops::Load(xi + W * p + k * step);
    });
    Dft8<Ops>(r, i);
    double* outR = yr + std::ptrdiff_t{W} * 8 * p;
    double* outI = yi + std::ptrdiff_t{W} * 8 * p;
    Ops::Store(outR, r[0]);
    Ops::Store(outI, i[0]);
    Unrolled<7>([&](auto j) __attribute__((always_inline)) {
      constexpr int k = j + 1;
      V re, im;
      ComplexMul<Ops>(r[k], i[k], Ops::Set1(t[2 * j]), Ops::Set1(t[2 * j + 1]), re, im);
      Ops::Store(outR + std::ptrdiff_t{k} * W, re);
      Ops::Store(outI + std::ptrdiff_t{k} * W, im);
    });
  }
}

// The passes over the lanes' sequences of length N (stride S), Left of them still to go, the first reading
// src. Passes alternate between `out` and `work` and end in `work`, which the lane step reads. With the
// lengths known at compile time every loop has a fixed count: the transforms of the resampler's block sizes
// are small, and their loop overhead would otherwise cost as much as their arithmetic.
template <int N>
constexpr int PassCount() noexcept {
  if constexpr (N == 8) {
    return 1;
  } else if constexpr (N >= 4) {
    return 1 + PassCount<N / 4>();
  } else {
    return N >= 2 ? 1 : 0;
  }
}

template <typename Ops, int N, int S, int Left>
ORVANE_ALWAYS_INLINE void FixedPasses(const double* srcR, const double* srcI, double* outRe, double* outIm,
                                      double* workRe, double* workIm, const double* twiddles) noexcept {
  if constexpr (N >= 2) {
    double* dstR = Left % 2 == 1 ? workRe : outRe;
    double* dstI = Left % 2 == 1 ? workIm : outIm;
    if constexpr (N == 8) {
      Radix8Pass<Ops>(srcR, srcI, dstR, dstI, S);
    } else if constexpr (N >= 4) {
      Radix4Pass<Ops>(srcR, srcI, dstR, dstI, N, S, twiddles);
      FixedPasses<Ops, N / 4, S * 4, Left - 1>(dstR, dstI, outRe, outIm, workRe, workIm,
                                               twiddles + std::ptrdiff_t{6} * (N / 4));
    } else {
      Radix2Pass<Ops>(srcR, srcI, dstR, dstI, S);
    }
  }
}

// Each lane r now holds its sequence's transform: X_r[k] at row k. Finish with X[k + rows m] = sum over r of
// e^(-2 pi i r (k + rows m) / size) X_r[k]: turn W rows into W lane vectors, twiddle, W-point DFT. Lane 0
// turns by 1, so its vector goes without the products.
template <typename Ops>
ORVANE_ALWAYS_INLINE void LaneStep(const r8b::detail::FftPlan& plan, int rows, const double* srcR, const double* srcI,
                                   double* outRe, double* outIm) noexcept {
  using V = typename Ops::V;
  constexpr int W = Ops::kLanes;
  const double* twRe = plan.laneTwiddleRe;
  const double* twIm = plan.laneTwiddleIm;
  for (int base = 0; base < rows; base += W) {
    V r[W], i[W];
    Unrolled<W>([&](auto j) __attribute__((always_inline)) {
      r[j] = Ops::Load(srcR + (base + j) * W);
      i[j] = Ops::Load(srcI + (base + j) * W);
    });
    Ops::Transpose(r);
    Ops::Transpose(i);
    Unrolled<W - 1>([&](auto lane) __attribute__((always_inline)) {
      constexpr int j = lane + 1;
      const int at = (base + j) * W;
      ComplexMul<Ops>(r[j], i[j], Ops::Load(twRe + at), Ops::Load(twIm + at), r[j], i[j]);
    });
    SmallDft<Ops>(r, i);
    Unrolled<W>([&](auto m) __attribute__((always_inline)) {
      Ops::Store(outRe + base + rows * m, r[m]);
      Ops::Store(outIm + base + rows * m, i[m]);
    });
  }
}

// The transform for lanes' sequences of kRows rows, fixed at compile time.
template <typename Ops, int kRows>
void FixedFft(const r8b::detail::FftPlan& plan, const double* inRe, const double* inIm, double* outRe, double* outIm,
              double* workRe, double* workIm) noexcept {
  constexpr int kPasses = PassCount<kRows>();
  if constexpr (kRows >= r8b::detail::FftPlan::kMinEighthRows && 1 + PassCount<kRows / 8>() < kPasses) {
    // A radix-8 pass first saves a pass: the rest as above over eight sequences.
    constexpr int kLeft = 1 + PassCount<kRows / 8>();
    double* dstR = kLeft % 2 == 1 ? workRe : outRe;
    double* dstI = kLeft % 2 == 1 ? workIm : outIm;
    Radix8FirstPass<Ops>(inRe, inIm, dstR, dstI, kRows, plan.eighthTwiddles);
    FixedPasses<Ops, kRows / 8, 8, kLeft - 1>(dstR, dstI, outRe, outIm, workRe, workIm, plan.afterEighthTwiddles);
  } else {
    FixedPasses<Ops, kRows, 1, kPasses>(inRe, inIm, outRe, outIm, workRe, workIm, plan.passTwiddles);
  }
  LaneStep<Ops>(plan, kRows, workRe, workIm, outRe, outIm);
}

// X[k] = sum over n of x[n] e^(-2 pi i k n / size), natural order in and out. `in` is left as it was; `out`
// and `work` are size values each (re and im), distinct from `in` and from each other.
template <typename Ops>
void Fft(const r8b::detail::FftPlan& plan, const double* inRe, const double* inIm, double* outRe, double* outIm,
         double* workRe, double* workIm) noexcept {
  constexpr int W = Ops::kLanes;
  const int rows = plan.size / W;
  // The resampler's transforms: 32 and 64 points next to direct taps, 256 and 512 for the longest filters.
  switch (rows * W) {
  case 32:
    FixedFft<Ops, 32 / W>(plan, inRe, inIm, outRe, outIm, workRe, workIm);
    return;
  case 64:
    FixedFft<Ops, 64 / W>(plan, inRe, inIm, outRe, outIm, workRe, workIm);
    return;
  case 256:
    FixedFft<Ops, 256 / W>(plan, inRe, inIm, outRe, outIm, workRe, workIm);
    return;
  case 512:
    FixedFft<Ops, 512 / W>(plan, inRe, inIm, outRe, outIm, workRe, workIm);
    return;
  default:
    break;
  }
  int passes = 0;
  for (int n = rows; n >= 2; n = n >= 4 && n != 8 ? n / 4 : 1) {
    ++passes;
  }
  const double* srcR = inRe;
  const double* srcI = inIm;
  const double* twiddles = plan.passTwiddles;
  int s = 1;
  int done = 0;
  for (int n = rows; n >= 2;) {
    const bool toWork = (passes - done) % 2 == 1;
    double* dstR = toWork ? workRe : outRe;
    double* dstI = toWork ? workIm : outIm;
    if (n == 8) {
      Radix8Pass<Ops>(srcR, srcI, dstR, dstI, s);
      n = 1;
    } else if (n >= 4) {
      Radix4Pass<Ops>(srcR, srcI, dstR, dstI, n, s, twiddles);
      twiddles += std::ptrdiff_t{6} * (n / 4);
      n /= 4;
      s *= 4;
    } else {
      Radix2Pass<Ops>(srcR, srcI, dstR, dstI, s);
      n = 1;
    }
    srcR = dstR;
    srcI = dstI;
    ++done;
  }
  LaneStep<Ops>(plan, rows, srcR, srcI, outRe, outIm);
}

// The same transform with e^(+2 pi i k n / size), unscaled: the forward transform of (im, re) is (im, re) of
// the inverse one.
template <typename Ops>
void InverseFft(const r8b::detail::FftPlan& plan, const double* inRe, const double* inIm, double* outRe, double* outIm,
                double* workRe, double* workIm) noexcept {
  Fft<Ops>(plan, inIm, inRe, outIm, outRe, workIm, workRe);
}

// z[k] for k < size: the transform of x[2n] + i x[2n + 1], n < size. Writes 2 X[k] for k < size, X the
// transform of the 2 x size real samples x, and at k = 0 the two real values 2 X[0] and 2 X[size] as real and
// imaginary part. Bins k and size - k come from the same two values of z (s = z[k] + conj z[size - k],
// d = z[k] - conj z[size - k]), so each step writes both: W bins from 1 up and W bins from size - 1 down,
// meeting at size / 2 (written twice, with the same value).
template <typename Ops>
void RealForwardSplit(const r8b::detail::FftPlan& plan, const double* zRe, const double* zIm, double* xRe,
                      double* xIm) noexcept {
  using V = typename Ops::V;
  constexpr int W = Ops::kLanes;
  const int n = plan.size;
  for (int k = 1; k <= n / 2; k += W) {
    const int mirror = n - k - W + 1; // lanes k + j and n - k - j, the latter loaded and stored reversed
    const V aR = Ops::Load(zRe + k), aI = Ops::Load(zIm + k);
    const V bR = Ops::Reverse(Ops::Load(zRe + mirror)), bI = Ops::Reverse(Ops::Load(zIm + mirror));
    const V sumR = Ops::Add(aR, bR), sumI = Ops::Sub(aI, bI);
    const V negDiffR = Ops::Sub(bR, aR), diffI = Ops::Add(aI, bI);
    const V c = Ops::Load(plan.halfCos + k), s = Ops::Load(plan.halfSin + k);
    // 2 X[k] = s + (cos - i sin) (Im d - i Re d): p = cos Im d - sin Re d, q = -(cos Re d + sin Im d).
    const V p = Ops::MulAdd(c, diffI, Ops::Mul(s, negDiffR));
    const V q = Ops::MulSub(c, negDiffR, Ops::Mul(s, diffI));
    Ops::Store(xRe + k, Ops::Add(sumR, p));
    Ops::Store(xIm + k, Ops::Add(sumI, q));
    Ops::Store(xRe + mirror, Ops::Reverse(Ops::Sub(sumR, p)));
    Ops::Store(xIm + mirror, Ops::Reverse(Ops::Sub(q, sumI)));
  }
  const double z0Re = zRe[0], z0Im = zIm[0];
  xRe[0] = 2.0 * (z0Re + z0Im);
  xIm[0] = 2.0 * (z0Re - z0Im);
}

// The way back: y in the packed form above (k < size), the spectrum of 2 x size real samples. Writes z[k],
// k < size, whose inverse transform (unscaled) is x[2n] + i x[2n + 1] for x the unscaled inverse transform of
// y. Paired as above: bins k and size - k in one step.
template <typename Ops>
void RealInverseSplit(const r8b::detail::FftPlan& plan, const double* yRe, const double* yIm, double* zRe,
                      double* zIm) noexcept {
  using V = typename Ops::V;
  constexpr int W = Ops::kLanes;
  const int n = plan.size;
  for (int k = 1; k <= n / 2; k += W) {
    const int mirror = n - k - W + 1;
    const V aR = Ops::Load(yRe + k), aI = Ops::Load(yIm + k);
    const V bR = Ops::Reverse(Ops::Load(yRe + mirror)), bI = Ops::Reverse(Ops::Load(yIm + mirror));
    const V sumR = Ops::Add(aR, bR), sumI = Ops::Sub(aI, bI);
    const V diffR = Ops::Sub(aR, bR), diffI = Ops::Add(aI, bI);
    const V c = Ops::Load(plan.halfCos + k), s = Ops::Load(plan.halfSin + k);
    const V p = Ops::MulAdd(s, diffR, Ops::Mul(c, diffI));
    const V q = Ops::MulSub(c, diffR, Ops::Mul(s, diffI));
    Ops::Store(zRe + k, Ops::Sub(sumR, p));
    Ops::Store(zIm + k, Ops::Add(sumI, q));
    Ops::Store(zRe + mirror, Ops::Reverse(Ops::Add(sumR, p)));
    Ops::Store(zIm + mirror, Ops::Reverse(Ops::Sub(q, sumI)));
  }
  const double y0Re = yRe[0], y0Im = yIm[0];
  zRe[0] = y0Re + y0Im;
  zIm[0] = y0Re - y0Im;
}

} // namespace
} // namespace r8b::simd
