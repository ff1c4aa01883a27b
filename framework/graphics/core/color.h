#pragma once

#include <cstdint>

namespace iplug::igraphics {

// Straight (not premultiplied) 8-bit channels. Callers change A in place to fade a palette colour.
struct Color {
  int A = 255;
  int R = 0;
  int G = 0;
  int B = 0;

  constexpr Color() noexcept = default;
  constexpr Color(int a, int r, int g, int b) noexcept : A(a), R(r), G(g), B(b) {}

  // Alpha in bits 24-31, then red, green, blue.
  static constexpr Color FromARGB(std::uint32_t argb) noexcept {
    return {static_cast<int>((argb >> 24) & 0xffu), static_cast<int>((argb >> 16) & 0xffu),
            static_cast<int>((argb >> 8) & 0xffu), static_cast<int>(argb & 0xffu)};
  }

  friend constexpr bool operator==(const Color&, const Color&) noexcept = default;
};

using IColor = Color;

inline constexpr Color kColorBlack{255, 0, 0, 0};
inline constexpr Color kColorWhite{255, 255, 255, 255};
inline constexpr Color kColorTransparent{0, 0, 0, 0};

} // namespace iplug::igraphics
