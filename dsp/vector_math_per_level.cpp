// The loops of vector_math.h for one instruction set, built once per level (orvane_simd_kernels);
// vector_math.cpp picks one. Whole vectors first, then the remaining frames one lane at a time through the same
// steps, so that every element is computed as the plain loop computes it: the steps are the plain loop's
// operations in its order, and the file is built without fused multiply-adds. Everything but the table's
// accessor is private to this file.

#include <cstddef>
#include <cstdint>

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

// A vector wholly at or below the limit has the ratio at the limit in every lane, computed once before the
// loop (the same division): quiet passages cost no divider time.
void PeakRatios(double* x, double limit, double cap, std::size_t frames) noexcept {
  // std::min(quotient, cap), spelled out: a library call in a debug build would be code shared with other levels.
  const double atLimit = limit / limit;
  const double quiet = cap < atLimit ? cap : atLimit;
  VectorsThenLanes(
      frames, [&](auto ops, std::size_t j) __attribute__((always_inline)) {
        using Ops = decltype(ops);
        const auto l = Ops::Set1(limit);
        const auto level = Ops::Max(Ops::Abs(Ops::Load(x + j)), l);
        if (!Ops::Any(Ops::Less(l, level))) {
          Ops::Store(x + j, Ops::Set1(quiet));
          return;
        }
        Ops::Store(x + j, Ops::Min(Ops::Set1(cap), Ops::Div(level, l))); // std::min(quotient, cap)
      });
}

// SaturationReduction(a, threshold, drive) (dsp/saturation.h) step by step, for magnitudes a.
template <typename Ops, typename V>
ORVANE_ALWAYS_INLINE V SaturationReduction(V a, V t, double slope, double unslope) noexcept {
  const auto u = Ops::Mul(Ops::Sub(a, t), Ops::Set1(slope));
  const auto knee = Ops::Add(Ops::Mul(Ops::Mul(Ops::Set1(9.0), u), u), Ops::Set1(27.0));
  const auto rise = Ops::Mul(Ops::Mul(u, Ops::Add(Ops::Mul(u, u), Ops::Set1(27.0))), Ops::Set1(unslope));
  return Ops::Div(Ops::Mul(a, knee), Ops::Add(rise, Ops::Mul(t, knee)));
}

// Every frame's reduction is computed and kept only at or above the threshold, so no frame takes a branch.
void KeepLargerReduction(const double* x, double* curve, std::size_t frames, double threshold, double drive) noexcept {
  const double slope = drive / threshold;
  const double unslope = 1.0 / slope;
  VectorsThenLanes(
      frames, [&](auto ops, std::size_t j) __attribute__((always_inline)) {
        using Ops = decltype(ops);
        const auto t = Ops::Set1(threshold);
        const auto a = Ops::Abs(Ops::Load(x + j));
        const auto reduction = SaturationReduction<Ops>(a, t, slope, unslope);
        const auto kept = Ops::Load(curve + j);
        Ops::Store(curve + j,
                   Ops::Select(Ops::And(Ops::GreaterEqual(a, t), Ops::Less(kept, reduction)), reduction, kept));
      });
}

// KeepLargerReduction of the left, then the right channel, from a curve of 1, then both channels divided by the
// curve, in one pass. A vector in which neither channel reaches the threshold keeps its samples (each would be
// divided by 1) and gets a curve of 1 without a division: quiet passages cost no divider time, and a channel
// quiet for a whole vector costs none for its reduction.
void SaturateStereo(double* left, double* right, double* curve, std::size_t frames, double threshold,
                    double drive) noexcept {
  const double slope = drive / threshold;
  const double unslope = 1.0 / slope;
  VectorsThenLanes(
      frames, [&](auto ops, std::size_t j) __attribute__((always_inline)) {
        using Ops = decltype(ops);
        const auto t = Ops::Set1(threshold);
        const auto one = Ops::Set1(1.0);
        const auto l = Ops::Load(left + j);
        const auto r = Ops::Load(right + j);
        const auto al = Ops::Abs(l);
        const auto ar = Ops::Abs(r);
        const auto overLeft = Ops::GreaterEqual(al, t);
        const auto overRight = Ops::GreaterEqual(ar, t);
        const bool anyLeft = Ops::Any(overLeft);
        const bool anyRight = Ops::Any(overRight);
        if (!anyLeft && !anyRight) {
          Ops::Store(curve + j, one);
          return;
        }
        // A channel below the threshold in every lane leaves the curve as it is: its reduction is not computed.
        auto kept = one;
        if (anyLeft) {
          const auto reductionLeft = SaturationReduction<Ops>(al, t, slope, unslope);
          kept = Ops::Select(Ops::And(overLeft, Ops::Less(one, reductionLeft)), reductionLeft, one);
        }
        if (anyRight) {
          const auto reductionRight = SaturationReduction<Ops>(ar, t, slope, unslope);
          kept = Ops::Select(Ops::And(overRight, Ops::Less(kept, reductionRight)), reductionRight, kept);
        }
        Ops::Store(curve + j, kept);
        Ops::Store(left + j, Ops::Div(l, kept));
        Ops::Store(right + j, Ops::Div(r, kept));
      });
}

void Interleave(const double* left, const double* right, double* out, std::size_t frames) noexcept {
  VectorsThenLanes(
      frames, [&](auto ops, std::size_t j) __attribute__((always_inline)) {
        using Ops = decltype(ops);
        Ops::Interleave(out + 2 * j, Ops::Load(left + j), Ops::Load(right + j));
      });
}

void Multiply(double* x, const double* factor, std::size_t frames) noexcept {
  VectorsThenLanes(
      frames, [&](auto ops, std::size_t j) __attribute__((always_inline)) {
        using Ops = decltype(ops);
        Ops::Store(x + j, Ops::Mul(Ops::Load(x + j), Ops::Load(factor + j)));
      });
}

void MultiplyClipped(const double* in, const double* gain, double* out, std::size_t frames, double low,
                     double high) noexcept {
  VectorsThenLanes(
      frames, [&](auto ops, std::size_t j) __attribute__((always_inline)) {
        using Ops = decltype(ops);
        const auto y = Ops::Mul(Ops::Load(in + j), Ops::Load(gain + j));
        Ops::Store(out + j, Ops::Min(Ops::Set1(high), Ops::Max(Ops::Set1(low), y)));
      });
}

void MagnitudesAbove(const double* in, double* level, std::size_t frames, double floor) noexcept {
  VectorsThenLanes(
      frames, [&](auto ops, std::size_t j) __attribute__((always_inline)) {
        using Ops = decltype(ops);
        Ops::Store(level + j, Ops::Max(Ops::Abs(Ops::Load(in + j)), Ops::Set1(floor)));
      });
}

void RaiseToMagnitudes(const double* in, double* level, std::size_t frames) noexcept {
  VectorsThenLanes(
      frames, [&](auto ops, std::size_t j) __attribute__((always_inline)) {
        using Ops = decltype(ops);
        Ops::Store(level + j, Ops::Max(Ops::Abs(Ops::Load(in + j)), Ops::Load(level + j)));
      });
}

void CleanAndHold(double* x, std::size_t frames, double largest) noexcept {
  VectorsThenLanes(
      frames, [&](auto ops, std::size_t j) __attribute__((always_inline)) {
        using Ops = decltype(ops);
        const auto v = Ops::Load(x + j);
        const auto a = Ops::Abs(v);
        // False for NaN as well as for values outside the normal range.
        const auto normal =
            Ops::And(Ops::GreaterEqual(a, Ops::Set1(__DBL_MIN__)), Ops::GreaterEqual(Ops::Set1(__DBL_MAX__), a));
        const auto clean = Ops::Select(normal, v, Ops::Zero());
        Ops::Store(x + j, Ops::Min(Ops::Set1(largest), Ops::Max(Ops::Set1(-largest), clean)));
      });
}

// Stores the lanes of a and then of b as floats, each rounded as a cast rounds, their bits XOR masks (the low word
// for even, the high word for odd lanes), at every destination of `to`. Only the built level's, which is the only
// one used.
#if ORVANE_SIMD_LEVEL == 2
template <std::size_t N>
ORVANE_ALWAYS_INLINE void StoreNarrowed(std::uint32_t* const (&to)[N], std::size_t i, __m512d a, __m512d b,
                                        std::uint64_t masks) noexcept {
  const __m256i mask = _mm256_set1_epi64x(static_cast<long long>(masks));
  const __m256i low = _mm256_xor_si256(_mm256_castps_si256(_mm512_cvtpd_ps(a)), mask);
  const __m256i high = _mm256_xor_si256(_mm256_castps_si256(_mm512_cvtpd_ps(b)), mask);
  for (std::uint32_t* const destination : to) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i), low);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i + 8), high);
  }
}
#elif ORVANE_SIMD_LEVEL == 1
template <std::size_t N>
ORVANE_ALWAYS_INLINE void StoreNarrowed(std::uint32_t* const (&to)[N], std::size_t i, __m256d a, __m256d b,
                                        std::uint64_t masks) noexcept {
  const __m256i both = _mm256_castps_si256(_mm256_set_m128(_mm256_cvtpd_ps(b), _mm256_cvtpd_ps(a)));
  const __m256i masked = _mm256_xor_si256(both, _mm256_set1_epi64x(static_cast<long long>(masks)));
  for (std::uint32_t* const destination : to) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i), masked);
  }
}
#elif defined(__SSE2__)
template <std::size_t N>
ORVANE_ALWAYS_INLINE void StoreNarrowed(std::uint32_t* const (&to)[N], std::size_t i, __m128d a, __m128d b,
                                        std::uint64_t masks) noexcept {
  const __m128i both = _mm_castps_si128(_mm_movelh_ps(_mm_cvtpd_ps(a), _mm_cvtpd_ps(b)));
  const __m128i masked = _mm_xor_si128(both, _mm_set1_epi64x(static_cast<long long>(masks)));
  for (std::uint32_t* const destination : to) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), masked);
  }
}
#endif

std::uint32_t Narrowed(double x, std::uint32_t mask) noexcept {
  return __builtin_bit_cast(std::uint32_t, static_cast<float>(x)) ^ mask;
}

// The narrowing into every destination of `to` in one pass over `from`.
template <std::size_t N>
ORVANE_ALWAYS_INLINE void NarrowMaskedInto(const double* from, std::uint32_t* const (&to)[N], std::size_t count,
                                           std::uint64_t masks) noexcept {
  static_assert(LevelOps::kLanes % 2 == 0 || LevelOps::kLanes == 1);
  const auto even = static_cast<std::uint32_t>(masks);
  const auto odd = static_cast<std::uint32_t>(masks >> 32);
  std::size_t i = 0;
#if ORVANE_SIMD_LEVEL != 0 || defined(__SSE2__)
  // Two vectors a step: every store then takes whole 16-byte groups or more.
  constexpr std::size_t kStep = 2 * std::size_t{LevelOps::kLanes};
  for (; i + kStep <= count; i += kStep) {
    StoreNarrowed(to, i, LevelOps::Load(from + i), LevelOps::Load(from + i + LevelOps::kLanes), masks);
  }
#endif
  for (; i < count; ++i) {
    const std::uint32_t narrowed = Narrowed(from[i], i % 2 == 0 ? even : odd);
    for (std::uint32_t* const destination : to) {
      destination[i] = narrowed;
    }
  }
}

void NarrowMasked(const double* from, std::uint32_t* to, std::size_t count, std::uint64_t masks) noexcept {
  std::uint32_t* const destinations[] = {to};
  NarrowMaskedInto(from, destinations, count, masks);
}

void NarrowMaskedTwice(const double* from, std::uint32_t* first, std::uint32_t* second, std::size_t count,
                       std::uint64_t masks) noexcept {
  std::uint32_t* const destinations[] = {first, second};
  NarrowMaskedInto(from, destinations, count, masks);
}

constexpr VectorMath kTable{
    &Divide,       &DivideBy,         &Reciprocals,     &PeakRatios,      &KeepLargerReduction, &SaturateStereo,
    &Interleave,   &Multiply,         &MultiplyClipped, &MagnitudesAbove, &RaiseToMagnitudes,   &CleanAndHold,
    &NarrowMasked, &NarrowMaskedTwice};

} // namespace

template <>
const VectorMath& VectorMathBuiltFor<orvane::simd::kBuiltLevel>() noexcept {
  return kTable;
}

} // namespace tes::dsp
