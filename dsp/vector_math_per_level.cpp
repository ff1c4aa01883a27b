// The loops of vector_math.h for one instruction set, built once per level (orvane_simd_kernels);
// vector_math.cpp picks one. Whole vectors first, then the remaining frames one lane at a time through the same
// steps, so that every element is computed as the plain loop computes it: the steps are the plain loop's
// operations in its order, and the file is built without fused multiply-adds. Everything but the table's
// accessor is private to this file.

#include <cstddef>

#include "dsp/vector_math.h"
#include "framework/simd/ops.h"

namespace tes::dsp {
namespace {

using orvane::simd::LevelOps;
using orvane::simd::ScalarOps;

// step(Ops{}, j) for whole vectors of LevelOps, then for each remaining frame with ScalarOps.
template <typename Step>
ORVANE_ALWAYS_INLINE void VectorsThenLanes(std::size_t frames, Step step) noexcept {
  std::size_t j = 0;
  for (; j + LevelOps::kLanes <= frames; j += LevelOps::kLanes) {
    step(LevelOps{}, j);
  }
  for (; j < frames; ++j) {
    step(ScalarOps{}, j);
  }
}

void Divide(double* x, const double* divisor, std::size_t frames) noexcept {
  VectorsThenLanes(
      frames, [&](auto ops, std::size_t j) __attribute__((always_inline)) {
        using Ops = decltype(ops);
        Ops::Store(x + j, Ops::Div(Ops::Load(x + j), Ops::Load(divisor + j)));
      });
}

void DivideBy(double* x, double divisor, std::size_t frames) noexcept {
  VectorsThenLanes(
      frames, [&](auto ops, std::size_t j) __attribute__((always_inline)) {
        using Ops = decltype(ops);
        Ops::Store(x + j, Ops::Div(Ops::Load(x + j), Ops::Set1(divisor)));
      });
}

void Reciprocals(const double* from, double* to, std::size_t frames) noexcept {
  VectorsThenLanes(
      frames, [&](auto ops, std::size_t j) __attribute__((always_inline)) {
        using Ops = decltype(ops);
        Ops::Store(to + j, Ops::Div(Ops::Set1(1.0), Ops::Load(from + j)));
      });
}

void DivideCapped(double* x, double divisor, double cap, std::size_t frames) noexcept {
  VectorsThenLanes(
      frames, [&](auto ops, std::size_t j) __attribute__((always_inline)) {
        using Ops = decltype(ops);
        const auto quotient = Ops::Div(Ops::Load(x + j), Ops::Set1(divisor));
        Ops::Store(x + j, Ops::Min(Ops::Set1(cap), quotient)); // std::min(quotient, cap)
      });
}

// SaturatedLevel (dsp/saturation.h) step by step. Every frame's reduction is computed and kept only at or
// above the threshold, so no frame takes a branch.
void KeepLargerReduction(const double* x, double* curve, std::size_t frames, double threshold, double drive) noexcept {
  const double slope = drive / threshold;
  const double unslope = 1.0 / slope;
  VectorsThenLanes(
      frames, [&](auto ops, std::size_t j) __attribute__((always_inline)) {
        using Ops = decltype(ops);
        const auto t = Ops::Set1(threshold);
        const auto a = Ops::Abs(Ops::Load(x + j));
        const auto u = Ops::Mul(Ops::Sub(a, t), Ops::Set1(slope));
        const auto knee = Ops::Div(Ops::Mul(u, Ops::Add(Ops::Mul(u, u), Ops::Set1(27.0))),
                                   Ops::Add(Ops::Mul(Ops::Mul(Ops::Set1(9.0), u), u), Ops::Set1(27.0)));
        const auto reduction = Ops::Div(a, Ops::Add(Ops::Mul(knee, Ops::Set1(unslope)), t));
        const auto kept = Ops::Load(curve + j);
        Ops::Store(curve + j,
                   Ops::Select(Ops::And(Ops::GreaterEqual(a, t), Ops::Less(kept, reduction)), reduction, kept));
      });
}

constexpr VectorMath kTable{&Divide, &DivideBy, &Reciprocals, &DivideCapped, &KeepLargerReduction};

} // namespace

template <>
const VectorMath& VectorMathBuiltFor<orvane::simd::kBuiltLevel>() noexcept {
  return kTable;
}

} // namespace tes::dsp
