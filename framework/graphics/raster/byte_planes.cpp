/*
 * These are byte-plane loops for the thin stroker's coverage masks. They raise a band's
 * box-filtered coverage along a run of lines, turn a byte of eight sub-column bits into a 0..255
 * coverage, and transpose 16 x 16 blocks. Each has an SSE2 path and a scalar path that round the
 * same way, so both give identical bytes. ResolveBlock16 ties the two planes together: it merges
 * the bit plane into the cover plane, writes the block transposed to the output and zeroes both
 * source blocks.
 */
#include "framework/graphics/raster/byte_planes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace iplug::igraphics {

namespace {

// Each set bit is worth 32: three bits give 96, while all eight give 256, which clamps to 255.
std::uint8_t SubColumnCover(std::uint8_t bits) noexcept {
  return static_cast<std::uint8_t>(std::min(255, std::popcount(bits) * 32));
}

#if defined(__SSE2__)
// dst[j * dstStride + i] = src[i * srcStride + j] for a 16 x 16 block of bytes: four rounds of interleaving, of
// bytes, pairs, quads and halves.
void TransposeRegisters(const __m128i (&a)[16], std::uint8_t* dst, std::size_t dstStride) noexcept {
  // First round: unpacklo_epi8 of rows 0 and 1 yields a0[0], a1[0], a0[1], a1[1] … up to a0[7],
  // a1[7], so neighbouring rows now sit side by side.
  __m128i bytes[16]; // [k]: rows 2k, 2k + 1 for j 0..7; [k + 8]: for j 8..15
  for (std::size_t k = 0; k < 8; ++k) {
    bytes[k] = _mm_unpacklo_epi8(a[2 * k], a[2 * k + 1]);
    bytes[k + 8] = _mm_unpackhi_epi8(a[2 * k], a[2 * k + 1]);
  }
  __m128i pairs[16]; // [g * 4 + k]: rows 4k .. 4k + 3 for j 4g .. 4g + 3
  for (std::size_t h = 0; h < 2; ++h) {
    for (std::size_t k = 0; k < 4; ++k) {
      pairs[h * 8 + k] = _mm_unpacklo_epi16(bytes[h * 8 + 2 * k], bytes[h * 8 + 2 * k + 1]);
      pairs[h * 8 + 4 + k] = _mm_unpackhi_epi16(bytes[h * 8 + 2 * k], bytes[h * 8 + 2 * k + 1]);
    }
  }
  __m128i quads[16]; // [g * 4 + 2q + p]: rows 8p .. 8p + 7 for j 4g + 2q, 4g + 2q + 1
  for (std::size_t g = 0; g < 4; ++g) {
    for (std::size_t p = 0; p < 2; ++p) {
      quads[g * 4 + p] = _mm_unpacklo_epi32(pairs[g * 4 + 2 * p], pairs[g * 4 + 2 * p + 1]);
      quads[g * 4 + 2 + p] = _mm_unpackhi_epi32(pairs[g * 4 + 2 * p], pairs[g * 4 + 2 * p + 1]);
    }
  }
  // The last round joins the halves by 64 bits, so each store writes one whole output row: source
  // column j read down rows 0..15.
  for (std::size_t g = 0; g < 4; ++g) {
    for (std::size_t q = 0; q < 2; ++q) {
      const std::size_t j = 4 * g + 2 * q;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j * dstStride),
                       _mm_unpacklo_epi64(quads[g * 4 + 2 * q], quads[g * 4 + 2 * q + 1]));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + (j + 1) * dstStride),
                       _mm_unpackhi_epi64(quads[g * 4 + 2 * q], quads[g * 4 + 2 * q + 1]));
    }
  }
}

// Unaligned loads and stores, so neither pointer nor stride has to be 16-byte aligned.
void Transpose16(const std::uint8_t* src, std::size_t srcStride, std::uint8_t* dst, std::size_t dstStride) noexcept {
  __m128i a[16];
  for (std::size_t i = 0; i < 16; ++i) {
    a[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * srcStride));
  }
  TransposeRegisters(a, dst, dstStride);
}

// The number of bits set in each byte, times 32 (8 saturates to 255).
__m128i SubColumnCover(__m128i v) noexcept {
  const __m128i ones = _mm_set1_epi8(0x55);
  const __m128i pairs = _mm_set1_epi8(0x33);
  const __m128i nibbles = _mm_set1_epi8(0x0f);
  const __m128i zero = _mm_setzero_si128();
  // A bitwise per-byte popcount: bit pairs are counted, then nibbles, then the whole byte. The
  // shifts are 16-bit wide, but each mask drops the bits that slid in from the neighbouring byte.
  __m128i n = _mm_sub_epi8(v, _mm_and_si128(_mm_srli_epi16(v, 1), ones));
  n = _mm_add_epi8(_mm_and_si128(n, pairs), _mm_and_si128(_mm_srli_epi16(n, 2), pairs));
  n = _mm_and_si128(_mm_add_epi8(n, _mm_srli_epi16(n, 4)), nibbles);
  // The counts are widened to 16 bits so that times 32 (up to 256) cannot wrap. The unsigned
  // saturating pack then turns 256 into 255, matching the scalar clamp.
  return _mm_packus_epi16(_mm_slli_epi16(_mm_unpacklo_epi8(n, zero), 5), _mm_slli_epi16(_mm_unpackhi_epi8(n, zero), 5));
}
#endif

} // namespace

// The vector path works on four lines per lane group. It computes each line's band centre and its
// distance from the pixel centre, clamps reach minus distance into [0, peak] and scales it to a
// byte. Each result is merged by max, so overlapping bands keep the stronger coverage rather than
// adding up.
void RaiseBand(std::uint8_t* cover, int from, int to, float pixelCentre, float centreAtZero, float slope, float reach,
               float peak) noexcept {
  int m = from;
#if defined(__SSE2__)
  const __m128 pixel = _mm_set1_ps(pixelCentre);
  const __m128 reachV = _mm_set1_ps(reach);
  const __m128 peakV = _mm_set1_ps(peak);
  const __m128 zero = _mm_setzero_ps();
  const __m128 toByte = _mm_set1_ps(255.f);
  const __m128 rounding = _mm_set1_ps(0.5f);
  const __m128 signBit = _mm_set1_ps(-0.f);
  const __m128 steps = _mm_setr_ps(0.f, 1.f, 2.f, 3.f);
  const __m128 slopeV = _mm_set1_ps(slope);
  const __m128 start = _mm_set1_ps(centreAtZero);
  const __m128i zeroBytes = _mm_setzero_si128();
  const auto fourBytes = [&](int at) {
    const __m128 lines = _mm_add_ps(_mm_set1_ps(static_cast<float>(at)), steps);
    // Andnot with -0.f clears only the sign bit, which gives the absolute distance.
    const __m128 distance = _mm_andnot_ps(signBit, _mm_sub_ps(pixel, _mm_add_ps(start, _mm_mul_ps(lines, slopeV))));
    const __m128 value = _mm_max_ps(_mm_min_ps(_mm_sub_ps(reachV, distance), peakV), zero);
    // Worked example: reach 1.5, distance 0.75 and peak 1 give value 0.75, and 0.75 × 255 + 0.5 =
    // 191.75 truncates to 191.
    return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(value, toByte), rounding));
  };
  const auto sixteenBytes = [&](int at) {
    // Two saturating packs narrow the sixteen 32-bit results to sixteen bytes in line order.
    return _mm_packus_epi16(_mm_packs_epi32(fourBytes(at), fourBytes(at + 4)),
                            _mm_packs_epi32(fourBytes(at + 8), fourBytes(at + 12)));
  };
  // Whole 16-line steps first; the remaining 0..15 lines are handled below.
  for (; m + 15 <= to; m += 16) {
    auto* at = reinterpret_cast<__m128i*>(cover + m);
    _mm_storeu_si128(at, _mm_max_epu8(_mm_loadu_si128(at), sixteenBytes(m)));
  }
  if (m <= to) {
    // The last few lines in one step too, the lanes past `to` zeroed: raising by 0 leaves those bytes as they were.
    // A short band (a shallow segment's few pixels down a column) takes four or eight lanes.
    const int left = to - m + 1;
    const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    // Lanes whose index is below `left` become all ones. `left` is 1..15 here, so it fits the
    // signed byte compare.
    const __m128i kept = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(left)), lanes);
    std::uint8_t* at = cover + m;
    // One to four lines read and write a single 32-bit word, moved through memcpy so alignment
    // does not matter. The bytes past `to` are raised by zero.
    if (left <= 4) {
      const __m128i four = fourBytes(m);
      const __m128i bytes = _mm_and_si128(_mm_packus_epi16(_mm_packs_epi32(four, four), zeroBytes), kept);
      std::int32_t word = 0;
      std::memcpy(&word, at, sizeof word);
      word = _mm_cvtsi128_si32(_mm_max_epu8(_mm_cvtsi32_si128(word), bytes));
      std::memcpy(at, &word, sizeof word);
    } else if (left <= 8) {
      const __m128i bytes =
          _mm_and_si128(_mm_packus_epi16(_mm_packs_epi32(fourBytes(m), fourBytes(m + 4)), zeroBytes), kept);
      auto* eight = reinterpret_cast<__m128i*>(at);
      _mm_storel_epi64(eight, _mm_max_epu8(_mm_loadl_epi64(eight), bytes));
    } else {
      auto* sixteen = reinterpret_cast<__m128i*>(at);
      _mm_storeu_si128(sixteen, _mm_max_epu8(_mm_loadu_si128(sixteen), _mm_and_si128(sixteenBytes(m), kept)));
    }
    // Returning here skips the scalar loop. When the 16-line steps ended exactly past `to`, that
    // loop would run zero times anyway.
    return;
  }
#endif
  for (; m <= to; ++m) {
    const float distance = std::abs(pixelCentre - (centreAtZero + static_cast<float>(m) * slope));
    const float value = std::max(std::min(reach - distance, peak), 0.f);
    // Rounded as the vector lanes above round (add a half, truncate), so every byte is the same either way.
    // NOLINTNEXTLINE(bugprone-incorrect-roundings)
    cover[m] = std::max(cover[m], static_cast<std::uint8_t>(value * 255.f + 0.5f));
  }
}

// The vector path turns sixteen bit-bytes into coverage per step, and the scalar tail finishes the
// rest. Each subBits byte is zeroed as it is consumed, so the bit plane is left clear over [0,
// count).
void MergeSubColumns(std::uint8_t* cover, std::uint8_t* subBits, std::size_t count) noexcept {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= count; i += 16) {
    const __m128i scaled = SubColumnCover(_mm_loadu_si128(reinterpret_cast<const __m128i*>(subBits + i)));
    auto* at = reinterpret_cast<__m128i*>(cover + i);
    _mm_storeu_si128(at, _mm_max_epu8(_mm_loadu_si128(at), scaled));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(subBits + i), zero);
  }
#endif
  for (; i < count; ++i) {
    cover[i] = std::max(cover[i], SubColumnCover(subBits[i]));
    subBits[i] = 0;
  }
}

// Without SSE2, the plain double loop writes the same bytes the register shuffle does.
void TransposeBlock16(const std::uint8_t* src, std::size_t srcStride, std::uint8_t* dst,
                      std::size_t dstStride) noexcept {
#if defined(__SSE2__)
  Transpose16(src, srcStride, dst, dstStride);
#else
  for (std::size_t i = 0; i < 16; ++i) {
    for (std::size_t j = 0; j < 16; ++j) {
      dst[j * dstStride + i] = src[i * srcStride + j];
    }
  }
#endif
}

// The SSE2 path merges, clears and transposes with each byte read once. The scalar path makes
// three passes: it merges in place (MergeSubColumns also zeroes subBits), transposes the merged
// cover to the output, then zeroes the cover block.
void ResolveBlock16(std::uint8_t* cover, std::uint8_t* subBits, std::size_t stride, std::uint8_t* out,
                    std::size_t outStride) noexcept {
#if defined(__SSE2__)
  __m128i merged[16];
  const __m128i zero = _mm_setzero_si128();
  for (std::size_t i = 0; i < 16; ++i) {
    auto* coverColumn = reinterpret_cast<__m128i*>(cover + i * stride);
    auto* bitsColumn = reinterpret_cast<__m128i*>(subBits + i * stride);
    merged[i] = _mm_max_epu8(_mm_loadu_si128(coverColumn), SubColumnCover(_mm_loadu_si128(bitsColumn)));
    // Both source columns are zeroed right after loading; their values now live only in `merged`.
    _mm_storeu_si128(coverColumn, zero);
    _mm_storeu_si128(bitsColumn, zero);
  }
  TransposeRegisters(merged, out, outStride);
#else
  for (std::size_t i = 0; i < 16; ++i) {
    MergeSubColumns(cover + i * stride, subBits + i * stride, 16);
  }
  // This must run before the memset below, because it reads the merged cover bytes.
  TransposeBlock16(cover, stride, out, outStride);
  for (std::size_t i = 0; i < 16; ++i) {
    std::memset(cover + i * stride, 0, 16);
  }
#endif
}

} // namespace iplug::igraphics
