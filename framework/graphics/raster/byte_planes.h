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

// run[i] |= bits for i in [0, count): sixteen bytes a step, the last step overlapping the one before (or-ing a
// byte twice changes nothing), so that short runs (a slanted upright segment's) take one or two steps, not a
// byte at a time.
inline void OrRun(std::uint8_t* run, std::size_t count, std::uint8_t bits) noexcept {
  const auto orWord = [run, bits](std::size_t at, auto word) {
    using Word = decltype(word);
    const auto wide = static_cast<Word>(bits * static_cast<Word>(0x0101010101010101u));
    std::memcpy(&word, run + at, sizeof word);
    word |= wide;
    std::memcpy(run + at, &word, sizeof word);
  };
#if defined(__SSE2__)
  if (count >= 16) {
    const __m128i pattern = _mm_set1_epi8(static_cast<char>(bits));
    const auto orBlock = [run, pattern](std::size_t at) {
      auto* p = reinterpret_cast<__m128i*>(run + at);
      _mm_storeu_si128(p, _mm_or_si128(_mm_loadu_si128(p), pattern));
    };
    for (std::size_t i = 0; i + 16 <= count; i += 16) {
      orBlock(i);
    }
    orBlock(count - 16);
    return;
  }
#endif
  if (count >= 8) {
    for (std::size_t i = 0; i + 8 <= count; i += 8) {
      orWord(i, std::uint64_t{});
    }
    orWord(count - 8, std::uint64_t{});
  } else if (count >= 4) {
    orWord(0, std::uint32_t{});
    orWord(count - 4, std::uint32_t{});
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      run[i] = static_cast<std::uint8_t>(run[i] | bits);
    }
  }
}

// cover[m] := the larger of cover[m] and the coverage of the pixel centred at `pixelCentre` on the cross axis by a
// band whose centre crosses line m at centreAtZero + m x slope, box-filtered: clamp(reach - distance, 0, peak),
// for m in [from, to]. Bytes up to cover[to + kBandSlack] may be read and written back unchanged: the plane must
// reach that far.
inline constexpr int kBandSlack = 15;
void RaiseBand(std::uint8_t* cover, int from, int to, float pixelCentre, float centreAtZero, float slope, float reach,
               float peak) noexcept;

// cover[i] := the larger of cover[i] and the share of the eight bits of subBits[i] that are set, as 0..255; then
// subBits[i] := 0.
void MergeSubColumns(std::uint8_t* cover, std::uint8_t* subBits, std::size_t count) noexcept;

// dst[j * dstStride + i] := src[i * srcStride + j] for a block of 16 x 16 bytes.
void TransposeBlock16(const std::uint8_t* src, std::size_t srcStride, std::uint8_t* dst,
                      std::size_t dstStride) noexcept;

// The two planes' 16 x 16 block resolved at once, in registers: out[j * outStride + i] := the larger of
// cover[i * stride + j] and the share of the bits of subBits[i * stride + j] that are set; then the block of both
// planes is cleared.
void ResolveBlock16(std::uint8_t* cover, std::uint8_t* subBits, std::size_t stride, std::uint8_t* out,
                    std::size_t outStride) noexcept;

} // namespace iplug::igraphics
