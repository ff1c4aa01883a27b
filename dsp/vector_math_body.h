#pragma once

// The loops of vector_math.h over vectors of `Lanes` doubles, instantiated by each of its files. Those files are
// built for the x86-64 baseline, each naming its instruction set in ORVANE_VECTOR_MATH_TARGET (a function
// attribute, empty for the baseline) before including this. Only the functions here carry it: an inline function
// other files emit as well (std::abs, SaturatedLevel) is built for the baseline in every file, so the linker
// cannot hand baseline callers a wider copy of it. Everything here is private to the including file.

#include <cmath>
#include <cstddef>
#include <cstring>

#include "dsp/saturation.h"
#include "dsp/vector_math.h"

#ifndef ORVANE_VECTOR_MATH_TARGET
#error "define ORVANE_VECTOR_MATH_TARGET before including vector_math_body.h"
#endif

namespace tes::dsp {
namespace {

// (A vector size that depends on a template argument would be dropped silently: one type per width.)
template <int Lanes>
struct VectorOf;
template <>
struct VectorOf<2> {
  using Type = double __attribute__((vector_size(16)));
};
template <>
struct VectorOf<4> {
  using Type = double __attribute__((vector_size(32)));
};
template <>
struct VectorOf<8> {
  using Type = double __attribute__((vector_size(64)));
};

template <int Lanes>
struct Block {
  using V = typename VectorOf<Lanes>::Type;
  static_assert(sizeof(V) == sizeof(double) * Lanes);

  ORVANE_VECTOR_MATH_TARGET static V Load(const double* p) noexcept {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  ORVANE_VECTOR_MATH_TARGET static void Store(double* p, V v) noexcept { std::memcpy(p, &v, sizeof v); }
  ORVANE_VECTOR_MATH_TARGET static V Splat(double x) noexcept {
    V v;
    for (int i = 0; i < Lanes; ++i) {
      v[i] = x;
    }
    return v;
  }

  ORVANE_VECTOR_MATH_TARGET static void Divide(double* x, const double* divisor, std::size_t frames) noexcept {
    std::size_t j = 0;
    for (; j + Lanes <= frames; j += Lanes) {
      Store(x + j, Load(x + j) / Load(divisor + j));
    }
    for (; j < frames; ++j) {
      x[j] = x[j] / divisor[j];
    }
  }

  ORVANE_VECTOR_MATH_TARGET static void DivideBy(double* x, double divisor, std::size_t frames) noexcept {
    const V d = Splat(divisor);
    std::size_t j = 0;
    for (; j + Lanes <= frames; j += Lanes) {
      Store(x + j, Load(x + j) / d);
    }
    for (; j < frames; ++j) {
      x[j] = x[j] / divisor;
    }
  }

  ORVANE_VECTOR_MATH_TARGET static void Reciprocals(const double* from, double* to, std::size_t frames) noexcept {
    const V one = Splat(1.0);
    std::size_t j = 0;
    for (; j + Lanes <= frames; j += Lanes) {
      Store(to + j, one / Load(from + j));
    }
    for (; j < frames; ++j) {
      to[j] = 1.0 / from[j];
    }
  }

  ORVANE_VECTOR_MATH_TARGET static void DivideCapped(double* x, double divisor, double cap,
                                                     std::size_t frames) noexcept {
    const V d = Splat(divisor);
    const V c = Splat(cap);
    std::size_t j = 0;
    for (; j + Lanes <= frames; j += Lanes) {
      const V q = Load(x + j) / d;
      Store(x + j, c < q ? c : q); // std::min(q, cap)
    }
    for (; j < frames; ++j) {
      const double q = x[j] / divisor;
      x[j] = cap < q ? cap : q;
    }
  }

  // SaturatedLevel step by step, for Lanes frames at once. Every frame's reduction is computed and kept only
  // at or above the threshold, so no frame takes a branch.
  ORVANE_VECTOR_MATH_TARGET static void KeepLargerReduction(const double* x, double* curve, std::size_t frames,
                                                            double threshold, double drive) noexcept {
    const double slope = drive / threshold;
    const V t = Splat(threshold);
    const V s = Splat(slope);
    const V unslope = Splat(1.0 / slope);
    std::size_t j = 0;
    for (; j + Lanes <= frames; j += Lanes) {
      V a = Load(x + j);
      a = a < 0.0 ? -a : a;
      const V u = (a - t) * s;
      const V reduction = a / (u * (u * u + 27.0) / (9.0 * u * u + 27.0) * unslope + t);
      const V kept = Load(curve + j);
      Store(curve + j, ((a >= t) & (kept < reduction)) ? reduction : kept);
    }
    for (; j < frames; ++j) {
      const double a = std::abs(x[j]);
      if (a >= threshold) {
        const double reduction = a / SaturatedLevel(a, threshold, drive);
        curve[j] = curve[j] < reduction ? reduction : curve[j];
      }
    }
  }

  static constexpr VectorMath kTable{&Divide, &DivideBy, &Reciprocals, &DivideCapped, &KeepLargerReduction};
};

} // namespace
} // namespace tes::dsp
