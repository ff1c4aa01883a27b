#include "framework/graphics/raster/solid_over.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace iplug::igraphics {
namespace {

// Each 8-bit channel of `x` times `a` / 255, rounded as pixman rounds: (t + (t >> 8)) >> 8 with t = x a + 128.
std::uint32_t MultiplyChannels(std::uint32_t x, std::uint32_t a) noexcept {
  std::uint32_t redBlue = (x & 0xff00ffu) * a + 0x800080u;
  redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
  std::uint32_t alphaGreen = ((x >> 8) & 0xff00ffu) * a + 0x800080u;
  alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xff00ffu)) & 0xff00ff00u;
  return redBlue | alphaGreen;
}

// Channel by channel x + y, saturating at 255.
std::uint32_t AddChannels(std::uint32_t x, std::uint32_t y) noexcept {
  const auto addPair = [](std::uint32_t a, std::uint32_t b) {
    std::uint32_t t = a + b;
    t |= 0x1000100u - ((t >> 8) & 0xff00ffu);
    return t & 0xff00ffu;
  };
  return addPair(x & 0xff00ffu, y & 0xff00ffu) | (addPair((x >> 8) & 0xff00ffu, (y >> 8) & 0xff00ffu) << 8);
}

std::uint32_t Over(std::uint32_t source, std::uint32_t destination) noexcept {
  return AddChannels(source, MultiplyChannels(destination, 255u - (source >> 24)));
}

// A channel in [0, 1] as Cairo keeps it (16 bits, rounded), then as pixman reads it (the high byte).
std::uint32_t ChannelByte(double value) noexcept {
  // Cairo's own rounding, kept as it is so that the pixels match.
  const auto wide =
      static_cast<std::uint32_t>(std::clamp(value, 0.0, 1.0) * 65535.0 + 0.5); // NOLINT(bugprone-incorrect-roundings)
  return wide >> 8;
}

#if defined(__SSE2__)
// Each 16-bit lane of `x` (0..255) times the one of `a` / 255, rounded as MultiplyChannels rounds.
__m128i MultiplyLanes(__m128i x, __m128i a) noexcept {
  return _mm_mulhi_epu16(_mm_adds_epu16(_mm_mullo_epi16(x, a), _mm_set1_epi16(0x80)), _mm_set1_epi16(0x101));
}

// Four pixels of OVER, their coverage in the four bytes of `coverage`: the same arithmetic as Over of the
// source times the coverage, lane by lane.
__m128i OverFour(__m128i pixels, std::uint32_t coverage, __m128i source, __m128i sourceAlpha) noexcept {
  const __m128i zero = _mm_setzero_si128();
  __m128i m = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(coverage)), zero);
  m = _mm_unpacklo_epi16(m, m);
  const __m128i mLow = _mm_unpacklo_epi32(m, m); // pixels 0 and 1, each coverage in all four lanes
  const __m128i mHigh = _mm_unpackhi_epi32(m, m);
  const __m128i invert = _mm_set1_epi16(0xff);
  const auto blend = [&](__m128i destination, __m128i cover) {
    const __m128i alpha = MultiplyLanes(sourceAlpha, cover);
    return _mm_adds_epu8(MultiplyLanes(source, cover), MultiplyLanes(destination, _mm_xor_si128(alpha, invert)));
  };
  return _mm_packus_epi16(blend(_mm_unpacklo_epi8(pixels, zero), mLow), blend(_mm_unpackhi_epi8(pixels, zero), mHigh));
}

// Four source pixels over four: source + destination x (255 - source alpha), channel by channel.
__m128i OverFourPixels(__m128i source, __m128i pixels) noexcept {
  const __m128i zero = _mm_setzero_si128();
  const __m128i invert = _mm_set1_epi16(0xff);
  const auto blend = [&](__m128i from, __m128i destination) {
    __m128i alpha = _mm_shufflelo_epi16(from, _MM_SHUFFLE(3, 3, 3, 3));
    alpha = _mm_shufflehi_epi16(alpha, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_adds_epu8(from, MultiplyLanes(destination, _mm_xor_si128(alpha, invert)));
  };
  return _mm_packus_epi16(blend(_mm_unpacklo_epi8(source, zero), _mm_unpacklo_epi8(pixels, zero)),
                          blend(_mm_unpackhi_epi8(source, zero), _mm_unpackhi_epi8(pixels, zero)));
}
#endif

} // namespace

std::uint32_t SolidSourcePixel(const Color& color, float opacity) noexcept {
  const auto unit = [](int channel) { return std::clamp(channel, 0, 255) / 255.0; };
  const double alpha = std::clamp(unit(color.A) * opacity, 0.0, 1.0);
  return ChannelByte(alpha) << 24 | ChannelByte(unit(color.R) * alpha) << 16 | ChannelByte(unit(color.G) * alpha) << 8 |
         ChannelByte(unit(color.B) * alpha);
}

void PaintSolidOver(std::uint32_t source, const std::uint8_t* coverage, std::uint32_t* pixels,
                    std::size_t count) noexcept {
  if (source == 0)
    return;
  const bool opaque = source >> 24 == 0xffu;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i wideSource = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(source)), zero);
  const __m128i source16 = _mm_unpacklo_epi64(wideSource, wideSource);
  const __m128i alpha16 = _mm_set1_epi16(static_cast<short>(source >> 24));
  for (; i + 4 <= count; i += 4) {
    std::uint32_t four;
    std::memcpy(&four, coverage + i, sizeof four);
    // Traces are thin: most of a mask is empty.
    if (four == 0)
      continue;
    auto* at = reinterpret_cast<__m128i*>(pixels + i);
    if (four == 0xffffffffu && opaque)
      _mm_storeu_si128(at, _mm_set1_epi32(static_cast<int>(source)));
    else
      _mm_storeu_si128(at, OverFour(_mm_loadu_si128(at), four, source16, alpha16));
  }
#endif
  for (; i < count; ++i) {
    const std::uint32_t m = coverage[i];
    if (m == 0xffu && opaque)
      pixels[i] = source;
    else if (m != 0)
      pixels[i] = Over(m == 0xffu ? source : MultiplyChannels(source, m), pixels[i]);
  }
}

void PaintImageOver(const std::uint32_t* source, std::uint32_t* pixels, std::size_t count) noexcept {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xff000000u));
  for (; i + 4 <= count; i += 4) {
    const __m128i from = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    // Cached shapes are mostly clear around the ink, and often opaque within it.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(from, _mm_setzero_si128())) == 0xffff)
      continue;
    auto* at = reinterpret_cast<__m128i*>(pixels + i);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(from, alphaBits), alphaBits)) == 0xffff)
      _mm_storeu_si128(at, from);
    else
      _mm_storeu_si128(at, OverFourPixels(from, _mm_loadu_si128(at)));
  }
#endif
  for (; i < count; ++i) {
    const std::uint32_t s = source[i];
    if (s >> 24 == 0xffu)
      pixels[i] = s;
    else if (s != 0)
      pixels[i] = Over(s, pixels[i]);
  }
}

} // namespace iplug::igraphics
