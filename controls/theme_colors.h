#pragma once

#include "framework/graphics/core/color.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tes::control {

using iplug::igraphics::Color;

// A hue and chroma from which colours of any tone are taken.
struct TonePalette {
  double hue = 0.0;    // CAM16 hue of the seed, degrees
  double chroma = 0.0; // CAM16 chroma of the seed
};

// The palette entries controls read, by what they colour. Entries 5, 6, 11 and 12 are read by nothing.
enum class PaletteRole : int {
  kFace = 0,            // faces, the background, text entry backgrounds
  kOutline = 1,         // outlines, arrows, a meter's zero line, a scope's centre line
  kFrame = 2,           // tracks, frames, a scope's band
  kGrid = 3,            // a knob's track, a scope's grid
  kMeterBackground = 4, // a meter's empty part
  kAccent = 7,          // "on", a knob's value arc, the second trace
  kLevel = 8,           // levels, the first trace, the selected segment
  kHover = 9,           // the face under the pointer
  kPressed = 10,        // the face while pressed
  kText = 13,           // text
  kIdleLabel = 14,      // segments neither selected nor hovered
  kHoveredLink = 15,    // a link under the pointer
};

// A control's palette: 16 colours, made from a seed colour and a light/dark flag.
struct ThemeColors {
  std::array<Color, 16> colors{};
  bool dark = false;
  TonePalette accent{};

  Color& operator[](PaletteRole role) noexcept { return colors[static_cast<std::size_t>(role)]; }
  const Color& operator[](PaletteRole role) const noexcept { return colors[static_cast<std::size_t>(role)]; }
};

TonePalette MakeTonePalette(std::uint32_t seedArgb) noexcept;
ThemeColors MakeThemeColors(std::uint32_t seedArgb, bool dark) noexcept;
// Computes the 16 entries from `dark`, `accent` and the neutral palette.
void FillThemeColors(ThemeColors& theme) noexcept;

inline constexpr std::size_t kNumThemes = 9;

// Constants built at load, in declaration order: the neutral palette first, since every palette reads it.
// They are inline variables so that this order also holds for constants of other files that copy them.
inline const TonePalette kNeutralPalette = MakeTonePalette(0xFFBABABAu);
inline const ThemeColors kDefaultTheme = MakeThemeColors(0xFF48C4FFu, false);
std::array<ThemeColors, kNumThemes> MakeThemes() noexcept;
inline const std::array<ThemeColors, kNumThemes> kThemes = MakeThemes();
inline constexpr std::array<std::string_view, kNumThemes> kThemeNames{
    "blue", "orange", "green", "pink", "blue (dark)", "purple (dark)", "teal (dark)", "red (dark)", "gold (dark)",
};

} // namespace tes::control
