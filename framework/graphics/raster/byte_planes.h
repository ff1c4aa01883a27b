#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace iplug::igraphics {

// Loops over planes of bytes (coverage masks) that the thin stroker runs for every pixel of a trace, sixteen
// bytes a step where the processor has SSE2.

// run[i] |= bits for i in [0, count): sixteen, then eight bytes a step.
inline void OrRun(std::uint8_t* run, std::size_t count, std::uint8_t bits) noexcept {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i pattern = _mm_set1_epi8(static_cast<char>(bits));
  for (; i + 16 <= count; i += 16) {
    auto* at = reinterpret_cast<__m128i*>(run + i);
    _mm_storeu_si128(at, _mm_or_si128(_mm_loadu_si128(at), pattern));
  }
#endif
  const std::uint64_t wide = bits * 0x0101010101010101u;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, run + i, sizeof word);
    word |= wide;
    std::memcpy(run + i, &word, sizeof word);
  }
  for (; i < count; ++i) {
    run[i] = static_cast<std::uint8_t>(run[i] | bits);
  }
}

// cover[m] := the larger of cover[m] and the coverage of the pixel centred at `pixelCentre` on the cross axis by a
// band whose centre crosses line m at centreAtZero + m x slope, box-filtered: clamp(reach - distance, 0, peak),
// for m in [from, to].
void RaiseBand(std::uint8_t* cover, int from, int to, float pixelCentre, float centreAtZero, float slope, float reach,
               float peak) noexcept;

// cover[i] := the larger of cover[i] and the share of the eight bits of subBits[i] that are set, as 0..255; then
// subBits[i] := 0.
void MergeSubColumns(std::uint8_t* cover, std::uint8_t* subBits, std::size_t count) noexcept;

// dst[j * dstStride + i] := src[i * srcStride + j] for a block of 16 x 16 bytes.
void TransposeBlock16(const std::uint8_t* src, std::size_t srcStride, std::uint8_t* dst,
                      std::size_t dstStride) noexcept;

} // namespace iplug::igraphics
