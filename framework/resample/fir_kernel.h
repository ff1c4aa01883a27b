#pragma once

// The direct FIR, written once over the vector operations of kernel_ops.h and instantiated by each kernel
// file. Include after kernel_ops.h.

#include <cstddef>
#include <type_traits>

namespace r8b::simd {
namespace {

// How many output vectors a tile computes (M) and in how many accumulator sets (S) the taps alternate: as
// many as the registers hold next to the input vectors each output vector needs (two for a symmetric filter's
// tap pairs, one otherwise), M (S + inputs) + 2 <= the register count. With fused multiply-adds, 16
// registers hold too few output vectors for the latency of their chains, so two sets there; 32 registers
// hold eight vectors of one set. Without fused multiply-adds the adds are the limit and their chains are
// short: one set, and as many output vectors as fit, spreads each tap's load over the most outputs.
template <typename Ops, bool kSymmetric>
struct FirShape {
  static constexpr bool kPairs = kSymmetric;
  static constexpr int kInputs = kSymmetric ? 2 : 1;
  static constexpr int kSets = Ops::kRegisters < 32 && Ops::kFusedMultiplyAdd ? 2 : 1;
  static constexpr int kVectors = Ops::kRegisters >= 32 ? 8 : (Ops::kRegisters - 2) / (kSets + kInputs);
  static_assert(kVectors * (kSets + kInputs) + 2 <= Ops::kRegisters);
};

// Symmetric filters shorter than this (a half-band filter's branches) take ShortFirShape.
inline constexpr int kShortFirTaps = 48;

// A short filter walks each of the W strides of its taps in a step or two, so loading a tile's inputs at
// every stride start costs more than the taps themselves, and a tile's chains are short enough for the next
// tile to overlap them. With 32 registers the plain sum (one tap at a time) then beats the pairs: its
// inputs are one vector per output, not two; with 16, pairs in one set over four output vectors beat two
// sets over three.
template <typename Ops>
struct PairsInOneSet {
  static constexpr bool kPairs = true;
  static constexpr int kInputs = 2;
  static constexpr int kSets = 1;
  static constexpr int kVectors = (Ops::kRegisters - 2) / (kSets + kInputs);
};

template <typename Ops>
using ShortFirShape = std::conditional_t<Ops::kRegisters >= 32, FirShape<Ops, false>, PairsInOneSet<Ops>>;

template <typename Ops, bool kSymmetric = true>
constexpr int FirTile() noexcept {
  return Ops::kLanes * FirShape<Ops, kSymmetric>::kVectors;
}

// M x W outputs (W lanes) of out[t] = sum over i < length of taps[i] x[t + i] from x[0 .. M W + length - 1),
// for any taps or (Shape::kPairs) for taps with taps[i] == taps[length - 1 - i], summed in pairs. Tap (pair) i
// of output vector m reads x[W m + i] (and x[W m + length - 1 - i]); tap i + W reads what vector m + 1
// (resp. m - 1) read for tap i. Walking the taps in strides of W passes those vectors on in registers, so
// each tap costs one load (two for a pair) for all M vectors. The hand-over rotates through the register
// arrays; unrolling a whole turn keeps every index a constant. Every output is summed in the same order
// (centre tap, then taps d, d + W, ... for d = 0 .. W - 1, alternating between the sets, which are added
// last), so outputs do not depend on where they fall in a tile. store(m, sum) takes output vector m; seed(m),
// if given, is added first (into the centre tap's product). Without one, a sum starts from that product.
struct NoSeed {};

template <typename Ops, typename Shape, typename Store, typename Seed = NoSeed>
ORVANE_ALWAYS_INLINE void FirTileOf(const double* x, const double* taps, int length, Store&& store,
                                    Seed&& seed = {}) noexcept {
  using V = typename Ops::V;
  constexpr int W = Ops::kLanes;
  constexpr bool kSymmetric = Shape::kPairs;
  constexpr int M = Shape::kVectors;
  constexpr int S = Shape::kSets;
  const int steps = kSymmetric ? length / 2 : length;
  V acc[S][M];
  const V centre = Ops::Set1(kSymmetric && length % 2 == 1 ? taps[steps] : 0.0);
  Unrolled<M>([&](auto m) __attribute__((always_inline)) {
    if constexpr (std::is_same_v<std::decay_t<Seed>, NoSeed>) {
      if constexpr (kSymmetric) {
        acc[0][m] = Ops::Mul(centre, Ops::Load(x + steps + W * m));
      } else {
        acc[0][m] = Ops::Zero();
      }
    } else if constexpr (kSymmetric) {
      acc[0][m] = Ops::MulAdd(centre, Ops::Load(x + steps + W * m), seed(m));
    } else {
      acc[0][m] = seed(m);
    }
    Unrolled<S - 1>([&](auto s) __attribute__((always_inline)) { acc[s + 1][m] = Ops::Zero(); });
  });
  const int phases = steps < W ? steps : W;
  for (int d = 0; d < phases; ++d) {
    V a[M];
    V b[kSymmetric ? M : 1];
    Unrolled<M>([&](auto m) __attribute__((always_inline)) {
      a[m] = Ops::Load(x + d + W * m);
      if constexpr (kSymmetric) {
        b[m] = Ops::Load(x + (length - 1 - d) + W * m);
      }
    });
    int i = d;
    bool more = true;
    while (more) {
      // Step r of a turn: output vector m finds its input in a[(m + r) % M] (and b[(m - r) mod M]).
      Unrolled<M * S>([&](auto step) __attribute__((always_inline)) {
        constexpr int r = step % M;
        constexpr int set = step % S;
        if (!more) {
          return;
        }
        const V c = Ops::Set1(taps[i]);
        Unrolled<M>([&](auto m) __attribute__((always_inline)) {
          constexpr int ai = (m + r) % M;
          if constexpr (kSymmetric) {
            constexpr int bi = ((m - r) % M + M) % M;
            acc[set][m] = Ops::MulAdd(c, Ops::Add(a[ai], b[bi]), acc[set][m]);
          } else {
            acc[set][m] = Ops::MulAdd(c, a[ai], acc[set][m]);
          }
        });
        i += W;
        if (i >= steps) {
          more = false;
          return;
        }
        // Vector 0's first input leaves a, vector M - 1's second leaves b: their registers take the new ones.
        a[r] = Ops::Load(x + i + std::ptrdiff_t{W} * (M - 1));
        if constexpr (kSymmetric) {
          b[(M - 1 - r + M) % M] = Ops::Load(x + (length - 1 - i));
        }
      });
    }
  }
  Unrolled<M>([&](auto m) __attribute__((always_inline)) {
    V sum = acc[0][m];
    Unrolled<S - 1>([&](auto s) __attribute__((always_inline)) { sum = Ops::Add(sum, acc[s + 1][m]); });
    store(m, sum);
  });
}

template <typename Ops, typename Shape, bool kAccumulate>
ORVANE_ALWAYS_INLINE void FirTiles(const double* x, int count, const double* taps, int length, double* out) noexcept {
  using V = typename Ops::V;
  constexpr int W = Ops::kLanes;
  constexpr int tile = W * Shape::kVectors;
  for (int t = 0; t < count; t += tile) {
    double* o = out + t;
    FirTileOf<Ops, Shape>(
        x + t, taps, length, [&](int m, V sum) __attribute__((always_inline)) {
          if constexpr (kAccumulate) {
            sum = Ops::Add(Ops::Load(o + std::ptrdiff_t{W} * m), sum);
          }
          Ops::Store(o + std::ptrdiff_t{W} * m, sum);
        });
  }
}

// out[t] for t < count (kAccumulate: out[t] + it), in whole tiles: reads x[0 .. RoundUp(count, tile) +
// length - 1) and writes out[0 .. RoundUp(count, tile)); what lies past count in either is scratch. The
// tile's shape depends on the length only, so a stream's outputs do not depend on its split into calls.
template <typename Ops, bool kSymmetric, bool kAccumulate>
void Fir(const double* x, int count, const double* taps, int length, double* out) noexcept {
  if constexpr (kSymmetric) {
    if (length < kShortFirTaps) {
      FirTiles<Ops, ShortFirShape<Ops>, kAccumulate>(x, count, taps, length, out);
      return;
    }
  }
  FirTiles<Ops, FirShape<Ops, kSymmetric>, kAccumulate>(x, count, taps, length, out);
}

template <typename Ops, typename Shape>
ORVANE_ALWAYS_INLINE void DoublingFirTiles(const double* x0, const double* taps0, int length0, const double* x1,
                                           const double* taps1, int length1, int count, double* out) noexcept {
  using V = typename Ops::V;
  constexpr int W = Ops::kLanes;
  constexpr int tile = W * Shape::kVectors;
  alignas(64) double even[tile];
  for (int t = 0; t < count; t += tile) {
    FirTileOf<Ops, Shape>(
        x0 + t, taps0, length0, [&](int m, V sum) __attribute__((always_inline)) { Ops::Store(even + W * m, sum); });
    double* o = out + std::ptrdiff_t{2} * t;
    FirTileOf<Ops, Shape>(
        x1 + t, taps1, length1, [&](int m, V sum) __attribute__((always_inline)) {
          Ops::Interleave(o + 2 * std::ptrdiff_t{W} * m, Ops::Load(even + std::ptrdiff_t{W} * m), sum);
        });
  }
}

// Both polyphase branches of a rate doubling: out[2 t] from branch 0 over x0, out[2 t + 1] from branch 1
// over x1, t < count, in whole tiles (writes out[0 .. 2 RoundUp(count, tile))).
template <typename Ops, bool kSymmetric>
void DoublingFir(const double* x0, const double* taps0, int length0, const double* x1, const double* taps1, int length1,
                 int count, double* out) noexcept {
  if constexpr (kSymmetric) {
    if (length0 < kShortFirTaps && length1 < kShortFirTaps) {
      DoublingFirTiles<Ops, ShortFirShape<Ops>>(x0, taps0, length0, x1, taps1, length1, count, out);
      return;
    }
  }
  DoublingFirTiles<Ops, FirShape<Ops, kSymmetric>>(x0, taps0, length0, x1, taps1, length1, count, out);
}

// A half-band filter's second branch is one tap: its products seed the first branch's sums, and the tile
// is the first branch's alone.
template <typename Ops, typename Shape>
ORVANE_ALWAYS_INLINE void SeededFirTiles(const double* x, const double* taps, int length, const double* seedX,
                                         double seedTap, int count, double* out) noexcept {
  using V = typename Ops::V;
  constexpr int W = Ops::kLanes;
  constexpr int tile = W * Shape::kVectors;
  const V c = Ops::Set1(seedTap);
  for (int t = 0; t < count; t += tile) {
    double* o = out + t;
    const double* s = seedX + t;
    FirTileOf<Ops, Shape>(
        x + t, taps,
        length, [&](int m, V sum) __attribute__((always_inline)) { Ops::Store(o + std::ptrdiff_t{W} * m, sum); },
        [&](int m) __attribute__((always_inline)) { return Ops::Mul(c, Ops::Load(s + std::ptrdiff_t{W} * m)); });
  }
}

template <typename Ops, bool kSymmetric>
ORVANE_ALWAYS_INLINE void SeededFir(const double* x, const double* taps, int length, const double* seedX,
                                    double seedTap, int count, double* out) noexcept {
  if constexpr (kSymmetric) {
    if (length < kShortFirTaps) {
      SeededFirTiles<Ops, ShortFirShape<Ops>>(x, taps, length, seedX, seedTap, count, out);
      return;
    }
  }
  SeededFirTiles<Ops, FirShape<Ops, kSymmetric>>(x, taps, length, seedX, seedTap, count, out);
}

// Both polyphase branches of a rate halving, summed: out[t] = branch 0 over x0 + branch 1 over x1, t < count,
// in whole tiles (writes out[0 .. RoundUp(count, tile))). A single-tap branch costs one pass over the output,
// not two; two longer branches take one pass each (summing both in one tile measured slower).
template <typename Ops, bool kSymmetric>
void HalvingFir(const double* x0, const double* taps0, int length0, const double* x1, const double* taps1, int length1,
                int count, double* out) noexcept {
  if (length0 == 1 && length1 > 1) {
    SeededFir<Ops, kSymmetric>(x1, taps1, length1, x0, taps0[0], count, out);
  } else if (length1 == 1 && length0 > 1) {
    SeededFir<Ops, kSymmetric>(x0, taps0, length0, x1, taps1[0], count, out);
  } else {
    Fir<Ops, kSymmetric, false>(x0, count, taps0, length0, out);
    Fir<Ops, kSymmetric, true>(x1, count, taps1, length1, out);
  }
}

// out[t] += add[t], t < count; touches nothing past them.
template <typename Ops>
void AddInto(const double* add, int count, double* out) noexcept {
  constexpr int W = Ops::kLanes;
  int t = 0;
  for (; t + W <= count; t += W) {
    Ops::Store(out + t, Ops::Add(Ops::Load(out + t), Ops::Load(add + t)));
  }
  for (; t < count; ++t) {
    out[t] += add[t];
  }
}

} // namespace
} // namespace r8b::simd
