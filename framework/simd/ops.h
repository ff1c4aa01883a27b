/*
 * Hides each instruction set's double-precision vector instructions behind static operations with
 * the same names and signatures. A kernel template written once against an Ops parameter thus
 * compiles to AVX-512, AVX2, SSE2 or one-lane scalar code. Each struct also gives its lane count,
 * its register count and whether MulAdd is fused; the kernel tables read these to size tiles and
 * set thresholds. Index and Unrolled let kernels index arrays of vectors by compile-time
 * constants, keeping those arrays in registers. When ORVANE_SIMD_LEVEL is defined, kBuiltLevel and
 * LevelOps name the level and struct the file is compiled for.
 */
#pragma once

// The vector operations the kernels are written in, one struct per instruction set. Only kernel sources
// include this header, each built once per level by orvane_simd_kernels (cmake/OrvaneSimd.cmake), and each
// struct is visible only where its instructions are enabled. The structs live in an unnamed namespace, so
// every kernel instantiated with one stays private to its file and the linker never hands one file's code to
// another.

#include <utility>

#include "framework/simd/simd_level.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

// Forces inlining even in unoptimised builds, so each wrapper compiles to its instructions in
// place rather than to a call.
#define ORVANE_ALWAYS_INLINE inline __attribute__((always_inline))

namespace orvane::simd {
namespace {

// A compile-time index. Ours rather than std::integral_constant: its conversion, left out of line in a
// debug build, would be a copy shared with other files but built for this file's instruction set.
template <int I>
struct Index {
  static constexpr int value = I;
  // Lets Index<I> stand where an int is wanted, as in r[2 * k], while each value stays its own
  // type, so k is a constant inside every call Unrolled makes.
  ORVANE_ALWAYS_INLINE constexpr operator int() const noexcept { return I; }
};

// f(Index<i>) for i = 0 .. N - 1, unrolled by the compiler front end whatever the optimisation level:
// register arrays indexed this way stay in registers.
template <int N, typename F>
ORVANE_ALWAYS_INLINE void Unrolled(F&& f) {
  // An immediately invoked template lambda expands the index pack into a comma fold, calling
  // f(Index<0>{}), f(Index<1>{}), ... left to right; for N = 4 that is four calls with k = 0, 1,
  // 2, 3.
  [&]<int... I>(std::integer_sequence<int, I...>) __attribute__((always_inline)) { (f(Index<I>{}), ...); }
  (std::make_integer_sequence<int, N>{});
}

#if defined(__AVX512F__)
struct Avx512Ops {
  using V = __m512d;
  // Doubles per vector: kernels step through arrays by this, and the lengths the vector routines
  // get are multiples of it.
  static constexpr int kLanes = 8;
  // Vector registers the instruction set has; 32 here sets the hybrid FFT threshold to 0 in the
  // kernel table.
  static constexpr int kRegisters = 32;
  // Whether MulAdd, MulSub and NegMulAdd are single fused instructions that round once.
  static constexpr bool kFusedMultiplyAdd = true;

  // Unaligned load and store: pointers need no alignment beyond that of double.
  static ORVANE_ALWAYS_INLINE V Load(const double* p) noexcept { return _mm512_loadu_pd(p); }
  static ORVANE_ALWAYS_INLINE void Store(double* p, V v) noexcept { _mm512_storeu_pd(p, v); }
  static ORVANE_ALWAYS_INLINE V Set1(double x) noexcept { return _mm512_set1_pd(x); }
  static ORVANE_ALWAYS_INLINE V Zero() noexcept { return _mm512_setzero_pd(); }
  // Keeps v in a register: the compiler then reads it from there instead of loading it again for each use.
  static ORVANE_ALWAYS_INLINE void InRegister(V& v) noexcept { asm("" : "+v"(v)); }
  static ORVANE_ALWAYS_INLINE V Add(V a, V b) noexcept { return _mm512_add_pd(a, b); }
  static ORVANE_ALWAYS_INLINE V Sub(V a, V b) noexcept { return _mm512_sub_pd(a, b); }
  static ORVANE_ALWAYS_INLINE V Mul(V a, V b) noexcept { return _mm512_mul_pd(a, b); }
  // a * b + c, a * b - c, c - a * b
  static ORVANE_ALWAYS_INLINE V MulAdd(V a, V b, V c) noexcept { return _mm512_fmadd_pd(a, b, c); }
  static ORVANE_ALWAYS_INLINE V MulSub(V a, V b, V c) noexcept { return _mm512_fmsub_pd(a, b, c); }
  static ORVANE_ALWAYS_INLINE V NegMulAdd(V a, V b, V c) noexcept { return _mm512_fnmadd_pd(a, b, c); }
  static ORVANE_ALWAYS_INLINE V Div(V a, V b) noexcept { return _mm512_div_pd(a, b); }
  // a < b ? a : b, lane by lane (so b where either is NaN)
  static ORVANE_ALWAYS_INLINE V Min(V a, V b) noexcept { return _mm512_min_pd(a, b); }
  // a > b ? a : b, lane by lane (so b where either is NaN)
  static ORVANE_ALWAYS_INLINE V Max(V a, V b) noexcept { return _mm512_max_pd(a, b); }
  static ORVANE_ALWAYS_INLINE V Abs(V v) noexcept { return _mm512_abs_pd(v); }
  // Lane masks: a comparison's result, false where either is NaN.
  using Mask = __mmask8;
  static ORVANE_ALWAYS_INLINE Mask Less(V a, V b) noexcept { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
  static ORVANE_ALWAYS_INLINE Mask GreaterEqual(V a, V b) noexcept { return _mm512_cmp_pd_mask(a, b, _CMP_GE_OQ); }
  // A Mask here is one bit per lane, so And, Or and Any are plain integer operations on eight
  // bits.
  static ORVANE_ALWAYS_INLINE Mask And(Mask a, Mask b) noexcept { return static_cast<Mask>(a & b); }
  static ORVANE_ALWAYS_INLINE Mask Or(Mask a, Mask b) noexcept { return static_cast<Mask>(a | b); }
  static ORVANE_ALWAYS_INLINE bool Any(Mask m) noexcept { return m != 0; }
  // m ? a : b, lane by lane
  static ORVANE_ALWAYS_INLINE V Select(Mask m, V a, V b) noexcept { return _mm512_mask_blend_pd(m, b, a); }
  static ORVANE_ALWAYS_INLINE V Reverse(V v) noexcept {
    // _mm512_set_epi64 lists lanes from the highest down, so lane j of the index holds 7 - j and
    // receives v[7 - j].
    return _mm512_permutexvar_pd(_mm512_set_epi64(0, 1, 2, 3, 4, 5, 6, 7), v);
  }
  // p[0 .. 2 kLanes) into its even- and odd-indexed samples.
  static ORVANE_ALWAYS_INLINE void Deinterleave(const double* p, V& even, V& odd) noexcept {
    const V lo = Load(p);
    const V hi = Load(p + kLanes);
    // Indexes 0 to 7 pick from lo and 8 to 15 from hi. Listed highest lane first, lane j gets
    // index 2 j, so even is p[0], p[2], ..., p[14], and odd is built likewise from 2 j + 1.
    even = _mm512_permutex2var_pd(lo, _mm512_set_epi64(14, 12, 10, 8, 6, 4, 2, 0), hi);
    odd = _mm512_permutex2var_pd(lo, _mm512_set_epi64(15, 13, 11, 9, 7, 5, 3, 1), hi);
  }
  // p[2 j] = even[j], p[2 j + 1] = odd[j].
  static ORVANE_ALWAYS_INLINE void Interleave(double* p, V even, V odd) noexcept {
    // Read from lane 0 up, the indexes are 0, 8, 1, 9, 2, 10, 3, 11, giving even[0], odd[0],
    // even[1], odd[1], ... into p[0 .. 8); the second store does lanes 4 to 7 into p[8 .. 16).
    Store(p, _mm512_permutex2var_pd(even, _mm512_set_epi64(11, 3, 10, 2, 9, 1, 8, 0), odd));
    Store(p + kLanes, _mm512_permutex2var_pd(even, _mm512_set_epi64(15, 7, 14, 6, 13, 5, 12, 4), odd));
  }
  // Transposes the 8 x 8 block in r in place, so lane i of r[j] becomes lane j of the old r[i].
  // Pairs of rows are interleaved first, then gathered in fours, and finally the two halves of
  // each column are joined.
  static ORVANE_ALWAYS_INLINE void Transpose(V (&r)[kLanes]) noexcept {
    V t[8];
    Unrolled<4>([&](auto k) __attribute__((always_inline)) {
      t[2 * k] = _mm512_unpacklo_pd(r[2 * k], r[2 * k + 1]);     // columns 0 2 4 6 of rows 2k, 2k + 1
      t[2 * k + 1] = _mm512_unpackhi_pd(r[2 * k], r[2 * k + 1]); // columns 1 3 5 7
    });
    // From lane 0 up the indexes are 0, 1, 8, 9, 4, 5, 12, 13. They take the interleaved pair of
    // rows 4h, 4h + 1, then that of rows 4h + 2, 4h + 3, giving two columns their four rows each.
    const __m512i evenColumns = _mm512_set_epi64(13, 12, 5, 4, 9, 8, 1, 0);
    const __m512i oddColumns = _mm512_set_epi64(15, 14, 7, 6, 11, 10, 3, 2);
    V u[8];
    Unrolled<2>([&](auto h) __attribute__((always_inline)) { // rows 0-3, then 4-7
      const V lo0 = t[4 * h], hi0 = t[4 * h + 1], lo1 = t[4 * h + 2], hi1 = t[4 * h + 3];
      u[4 * h + 0] = _mm512_permutex2var_pd(lo0, evenColumns, lo1); // columns 0, 4
      u[4 * h + 1] = _mm512_permutex2var_pd(hi0, evenColumns, hi1); // columns 1, 5
      u[4 * h + 2] = _mm512_permutex2var_pd(lo0, oddColumns, lo1);  // columns 2, 6
      u[4 * h + 3] = _mm512_permutex2var_pd(hi0, oddColumns, hi1);  // columns 3, 7
    });
    // low takes lanes 0 to 3 of u[c] and then of u[4 + c], which are rows 0-3 and 4-7 of column c;
    // high takes lanes 4 to 7, forming column c + 4.
    const __m512i low = _mm512_set_epi64(11, 10, 9, 8, 3, 2, 1, 0);
    const __m512i high = _mm512_set_epi64(15, 14, 13, 12, 7, 6, 5, 4);
    Unrolled<4>([&](auto c) __attribute__((always_inline)) {
      r[c] = _mm512_permutex2var_pd(u[c], low, u[4 + c]);
      r[c + 4] = _mm512_permutex2var_pd(u[c], high, u[4 + c]);
    });
  }
};
#endif

#if defined(__AVX2__) && defined(__FMA__)
struct Avx2Ops {
  using V = __m256d;
  static constexpr int kLanes = 4;
  // Sixteen registers with FMA give this level a hybrid threshold of 160 in the kernel table.
  static constexpr int kRegisters = 16;
  static constexpr bool kFusedMultiplyAdd = true;

  static ORVANE_ALWAYS_INLINE V Load(const double* p) noexcept { return _mm256_loadu_pd(p); }
  static ORVANE_ALWAYS_INLINE void Store(double* p, V v) noexcept { _mm256_storeu_pd(p, v); }
  static ORVANE_ALWAYS_INLINE V Set1(double x) noexcept { return _mm256_set1_pd(x); }
  static ORVANE_ALWAYS_INLINE V Zero() noexcept { return _mm256_setzero_pd(); }
  static ORVANE_ALWAYS_INLINE void InRegister(V& v) noexcept { asm("" : "+x"(v)); }
  static ORVANE_ALWAYS_INLINE V Add(V a, V b) noexcept { return _mm256_add_pd(a, b); }
  static ORVANE_ALWAYS_INLINE V Sub(V a, V b) noexcept { return _mm256_sub_pd(a, b); }
  static ORVANE_ALWAYS_INLINE V Mul(V a, V b) noexcept { return _mm256_mul_pd(a, b); }
  static ORVANE_ALWAYS_INLINE V MulAdd(V a, V b, V c) noexcept { return _mm256_fmadd_pd(a, b, c); }
  static ORVANE_ALWAYS_INLINE V MulSub(V a, V b, V c) noexcept { return _mm256_fmsub_pd(a, b, c); }
  static ORVANE_ALWAYS_INLINE V NegMulAdd(V a, V b, V c) noexcept { return _mm256_fnmadd_pd(a, b, c); }
  static ORVANE_ALWAYS_INLINE V Div(V a, V b) noexcept { return _mm256_div_pd(a, b); }
  static ORVANE_ALWAYS_INLINE V Min(V a, V b) noexcept { return _mm256_min_pd(a, b); }
  static ORVANE_ALWAYS_INLINE V Max(V a, V b) noexcept { return _mm256_max_pd(a, b); }
  // Clears only the sign bit, since -0.0 has just that bit set.
  static ORVANE_ALWAYS_INLINE V Abs(V v) noexcept { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), v); }
  using Mask = __m256d;
  // A Mask here is a vector whose lanes are all ones or all zeros, so And and Or are bitwise on
  // it.
  static ORVANE_ALWAYS_INLINE Mask Less(V a, V b) noexcept { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
  static ORVANE_ALWAYS_INLINE Mask GreaterEqual(V a, V b) noexcept { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
  static ORVANE_ALWAYS_INLINE Mask And(Mask a, Mask b) noexcept { return _mm256_and_pd(a, b); }
  static ORVANE_ALWAYS_INLINE Mask Or(Mask a, Mask b) noexcept { return _mm256_or_pd(a, b); }
  // _mm256_movemask_pd gathers each lane's top bit, which is set exactly in true lanes.
  static ORVANE_ALWAYS_INLINE bool Any(Mask m) noexcept { return _mm256_movemask_pd(m) != 0; }
  // _mm256_blendv_pd takes its second operand where the mask lane's top bit is set, hence b before
  // a.
  static ORVANE_ALWAYS_INLINE V Select(Mask m, V a, V b) noexcept { return _mm256_blendv_pd(b, a, m); }
  // Control 0x1B selects source lanes 3, 2, 1, 0, in two-bit fields from lane 0 up.
  static ORVANE_ALWAYS_INLINE V Reverse(V v) noexcept { return _mm256_permute4x64_pd(v, 0x1B); }
  static ORVANE_ALWAYS_INLINE void Deinterleave(const double* p, V& even, V& odd) noexcept {
    const V lo = Load(p);
    const V hi = Load(p + kLanes);
    // unpacklo works within each 128-bit half, giving p[0], p[4], p[2], p[6]; control 0xD8
    // reorders lanes as 0, 2, 1, 3 to make p[0], p[2], p[4], p[6]. The odd line does the same
    // starting from p[1].
    even = _mm256_permute4x64_pd(_mm256_unpacklo_pd(lo, hi), 0xD8);
    odd = _mm256_permute4x64_pd(_mm256_unpackhi_pd(lo, hi), 0xD8);
  }
  static ORVANE_ALWAYS_INLINE void Interleave(double* p, V even, V odd) noexcept {
    // lo holds even[0], odd[0], even[2], odd[2] and hi the same for 1 and 3. Control 0x20 joins
    // their low halves and 0x31 their high halves, in output order.
    const V lo = _mm256_unpacklo_pd(even, odd);
    const V hi = _mm256_unpackhi_pd(even, odd);
    Store(p, _mm256_permute2f128_pd(lo, hi, 0x20));
    Store(p + kLanes, _mm256_permute2f128_pd(lo, hi, 0x31));
  }
  static ORVANE_ALWAYS_INLINE void Transpose(V (&r)[kLanes]) noexcept {
    // t0 to t3 interleave rows 0, 1 and rows 2, 3 within each half; joining the low halves gives
    // columns 0 and 1, and the high halves give columns 2 and 3.
    const V t0 = _mm256_unpacklo_pd(r[0], r[1]);
    const V t1 = _mm256_unpackhi_pd(r[0], r[1]);
    const V t2 = _mm256_unpacklo_pd(r[2], r[3]);
    const V t3 = _mm256_unpackhi_pd(r[2], r[3]);
    r[0] = _mm256_permute2f128_pd(t0, t2, 0x20);
    r[1] = _mm256_permute2f128_pd(t1, t3, 0x20);
    r[2] = _mm256_permute2f128_pd(t0, t2, 0x31);
    r[3] = _mm256_permute2f128_pd(t1, t3, 0x31);
  }
};
#endif

#if defined(__SSE2__)
// The x86-64 baseline: two lanes, no fused multiply-add.
struct Sse2Ops {
  using V = __m128d;
  static constexpr int kLanes = 2;
  static constexpr int kRegisters = 16;
  // MulAdd and its kin below are a multiply followed by a separate add or subtract, rounding
  // twice, so the last bits can differ from the fused levels.
  static constexpr bool kFusedMultiplyAdd = false;

  static ORVANE_ALWAYS_INLINE V Load(const double* p) noexcept { return _mm_loadu_pd(p); }
  static ORVANE_ALWAYS_INLINE void Store(double* p, V v) noexcept { _mm_storeu_pd(p, v); }
  static ORVANE_ALWAYS_INLINE V Set1(double x) noexcept { return _mm_set1_pd(x); }
  static ORVANE_ALWAYS_INLINE V Zero() noexcept { return _mm_setzero_pd(); }
  static ORVANE_ALWAYS_INLINE void InRegister(V& v) noexcept { asm("" : "+x"(v)); }
  static ORVANE_ALWAYS_INLINE V Add(V a, V b) noexcept { return _mm_add_pd(a, b); }
  static ORVANE_ALWAYS_INLINE V Sub(V a, V b) noexcept { return _mm_sub_pd(a, b); }
  static ORVANE_ALWAYS_INLINE V Mul(V a, V b) noexcept { return _mm_mul_pd(a, b); }
  static ORVANE_ALWAYS_INLINE V MulAdd(V a, V b, V c) noexcept { return _mm_add_pd(_mm_mul_pd(a, b), c); }
  static ORVANE_ALWAYS_INLINE V MulSub(V a, V b, V c) noexcept { return _mm_sub_pd(_mm_mul_pd(a, b), c); }
  static ORVANE_ALWAYS_INLINE V NegMulAdd(V a, V b, V c) noexcept { return _mm_sub_pd(c, _mm_mul_pd(a, b)); }
  static ORVANE_ALWAYS_INLINE V Div(V a, V b) noexcept { return _mm_div_pd(a, b); }
  // Returns b when either input is NaN, as the other levels' Min and Max do.
  static ORVANE_ALWAYS_INLINE V Min(V a, V b) noexcept { return _mm_min_pd(a, b); }
  static ORVANE_ALWAYS_INLINE V Max(V a, V b) noexcept { return _mm_max_pd(a, b); }
  static ORVANE_ALWAYS_INLINE V Abs(V v) noexcept { return _mm_andnot_pd(_mm_set1_pd(-0.0), v); }
  using Mask = __m128d;
  // These comparisons are false where either input is NaN, matching the ordered predicates of the
  // wider levels.
  static ORVANE_ALWAYS_INLINE Mask Less(V a, V b) noexcept { return _mm_cmplt_pd(a, b); }
  static ORVANE_ALWAYS_INLINE Mask GreaterEqual(V a, V b) noexcept { return _mm_cmpge_pd(a, b); }
  static ORVANE_ALWAYS_INLINE Mask And(Mask a, Mask b) noexcept { return _mm_and_pd(a, b); }
  static ORVANE_ALWAYS_INLINE Mask Or(Mask a, Mask b) noexcept { return _mm_or_pd(a, b); }
  static ORVANE_ALWAYS_INLINE bool Any(Mask m) noexcept { return _mm_movemask_pd(m) != 0; }
  static ORVANE_ALWAYS_INLINE V Select(Mask m, V a, V b) noexcept {
    // Blends by bit masking, which needs every mask lane to be all ones or all zeros, as the
    // comparisons give.
    return _mm_or_pd(_mm_and_pd(m, a), _mm_andnot_pd(m, b));
  }
  // Shuffle control 1 puts v[1] in lane 0 and v[0] in lane 1.
  static ORVANE_ALWAYS_INLINE V Reverse(V v) noexcept { return _mm_shuffle_pd(v, v, 1); }
  static ORVANE_ALWAYS_INLINE void Deinterleave(const double* p, V& even, V& odd) noexcept {
    const V lo = Load(p);
    const V hi = Load(p + kLanes);
    even = _mm_unpacklo_pd(lo, hi);
    odd = _mm_unpackhi_pd(lo, hi);
  }
  static ORVANE_ALWAYS_INLINE void Interleave(double* p, V even, V odd) noexcept {
    Store(p, _mm_unpacklo_pd(even, odd));
    Store(p + kLanes, _mm_unpackhi_pd(even, odd));
  }
  static ORVANE_ALWAYS_INLINE void Transpose(V (&r)[kLanes]) noexcept {
    const V t0 = _mm_unpacklo_pd(r[0], r[1]);
    // t0 holds the new row 0 so that this line still reads the old r[0].
    r[1] = _mm_unpackhi_pd(r[0], r[1]);
    r[0] = t0;
  }
};
#endif

// One lane: processors without any of the above.
struct ScalarOps {
  using V = double;
  static constexpr int kLanes = 1;
  static constexpr int kRegisters = 16;
  static constexpr bool kFusedMultiplyAdd = false;

  static ORVANE_ALWAYS_INLINE V Load(const double* p) noexcept { return *p; }
  static ORVANE_ALWAYS_INLINE void Store(double* p, V v) noexcept { *p = v; }
  static ORVANE_ALWAYS_INLINE V Set1(double x) noexcept { return x; }
  static ORVANE_ALWAYS_INLINE V Zero() noexcept { return 0.0; }
  static ORVANE_ALWAYS_INLINE void InRegister(V&) noexcept {}
  static ORVANE_ALWAYS_INLINE V Add(V a, V b) noexcept { return a + b; }
  static ORVANE_ALWAYS_INLINE V Sub(V a, V b) noexcept { return a - b; }
  static ORVANE_ALWAYS_INLINE V Mul(V a, V b) noexcept { return a * b; }
  static ORVANE_ALWAYS_INLINE V MulAdd(V a, V b, V c) noexcept { return a * b + c; }
  static ORVANE_ALWAYS_INLINE V MulSub(V a, V b, V c) noexcept { return a * b - c; }
  static ORVANE_ALWAYS_INLINE V NegMulAdd(V a, V b, V c) noexcept { return c - a * b; }
  static ORVANE_ALWAYS_INLINE V Div(V a, V b) noexcept { return a / b; }
  // Written as the comparison, so a NaN gives b as the vector Min does.
  static ORVANE_ALWAYS_INLINE V Min(V a, V b) noexcept { return a < b ? a : b; }
  static ORVANE_ALWAYS_INLINE V Max(V a, V b) noexcept { return a > b ? a : b; }
  static ORVANE_ALWAYS_INLINE V Abs(V v) noexcept { return __builtin_fabs(v); }
  using Mask = bool;
  static ORVANE_ALWAYS_INLINE Mask Less(V a, V b) noexcept { return a < b; }
  static ORVANE_ALWAYS_INLINE Mask GreaterEqual(V a, V b) noexcept { return a >= b; }
  static ORVANE_ALWAYS_INLINE Mask And(Mask a, Mask b) noexcept { return a && b; }
  static ORVANE_ALWAYS_INLINE Mask Or(Mask a, Mask b) noexcept { return a || b; }
  static ORVANE_ALWAYS_INLINE bool Any(Mask m) noexcept { return m; }
  static ORVANE_ALWAYS_INLINE V Select(Mask m, V a, V b) noexcept { return m ? a : b; }
  // With one lane, Reverse and Transpose are identities, and Deinterleave reads two doubles, 2
  // kLanes as in the other structs.
  static ORVANE_ALWAYS_INLINE V Reverse(V v) noexcept { return v; }
  static ORVANE_ALWAYS_INLINE void Deinterleave(const double* p, V& even, V& odd) noexcept {
    even = p[0];
    odd = p[1];
  }
  static ORVANE_ALWAYS_INLINE void Interleave(double* p, V even, V odd) noexcept {
    p[0] = even;
    p[1] = odd;
  }
  static ORVANE_ALWAYS_INLINE void Transpose(V (&)[kLanes]) noexcept {}
};

#if defined(ORVANE_SIMD_LEVEL)
// The level a per-level source is being built for (0 baseline, 1 AVX2, 2 AVX-512; set by
// orvane_simd_kernels) and its operations.
#if ORVANE_SIMD_LEVEL == 2
constexpr Level kBuiltLevel = Level::kAvx512;
using LevelOps = Avx512Ops;
#elif ORVANE_SIMD_LEVEL == 1
constexpr Level kBuiltLevel = Level::kAvx2;
using LevelOps = Avx2Ops;
#elif ORVANE_SIMD_LEVEL == 0
// Level 0 takes SSE2 where the compiler targets it and one lane elsewhere, so the baseline table's
// lane count depends on the platform.
constexpr Level kBuiltLevel = Level::kBaseline;
#if defined(__SSE2__)
using LevelOps = Sse2Ops;
#else
using LevelOps = ScalarOps;
#endif
#else
#error "ORVANE_SIMD_LEVEL must be 0, 1 or 2"
#endif
#endif

} // namespace
} // namespace orvane::simd
