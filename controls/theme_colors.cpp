/*
 * Builds 16-colour control palettes. A recipe table picks white, black, or a tone of the accent or
 * neutral palette for each entry, separately for light and dark themes. MakeThemeColors takes the
 * accent's hue and chroma from a seed colour and then fills the entries. MakeThemes builds the
 * nine built-in themes from seeds made of a hue, a fixed chroma of 75 and a tone. Every fill reads
 * kNeutralPalette, so that palette must exist before any theme is built.
 */
#include "controls/theme_colors.h"

#include "controls/hct.h"

namespace tes::control {
namespace {

enum class Source { White, Black, Neutral, Accent, Reserved };

// Tones are HCT tones from 0 (black) to 100 (white). The light and dark sources can differ, as in
// entry 13, which is black in light themes and white in dark ones.
struct Recipe {
  Source light;
  double lightTone;
  Source dark;
  double darkTone;
};

// Where each palette entry comes from, per light and dark palette (PaletteRole names them). Reserved entries
// are read by nothing; they are filled with the neutral mid tone so that they are at least opaque.
constexpr std::array<Recipe, 16> kRecipe{{
    {Source::White, 100, Source::Neutral, 17},  // 0 kFace
    {Source::Neutral, 30, Source::Neutral, 70}, // 1 kOutline
    {Source::Neutral, 70, Source::Neutral, 50}, // 2 kFrame
    {Source::Neutral, 90, Source::Neutral, 30}, // 3 kGrid
    {Source::Neutral, 90, Source::Neutral, 30}, // 4 kMeterBackground
    {Source::Reserved, 50, Source::Reserved, 50},
    {Source::Reserved, 50, Source::Reserved, 50},
    {Source::Accent, 70, Source::Accent, 60}, // 7 kAccent
    {Source::Accent, 40, Source::Accent, 90}, // 8 kLevel
    {Source::Accent, 95, Source::Accent, 20}, // 9 kHover
    {Source::Accent, 50, Source::Accent, 80}, // 10 kPressed
    {Source::Reserved, 50, Source::Reserved, 50},
    {Source::Reserved, 50, Source::Reserved, 50},
    {Source::Black, 0, Source::White, 100},     // 13 kText
    {Source::Neutral, 70, Source::Neutral, 60}, // 14 kIdleLabel
    {Source::Accent, 70, Source::Accent, 60},   // 15 kHoveredLink
}};

struct ThemeSeed {
  double hue;
  double tone;
  bool dark;
};

constexpr double kThemeChroma = 75.0;
// The seeds are in the same order as kThemeNames. Light themes are seeded at tone 75 and dark
// themes at tone 45.
constexpr std::array<ThemeSeed, kNumThemes> kThemeSeeds{{
    {235, 75, false},
    {60, 75, false},
    {148, 75, false},
    {355, 75, false},
    {228, 45, true},
    {326, 45, true},
    {194, 45, true},
    {32, 45, true},
    {96, 45, true},
}};

// The palette's hue and chroma stay fixed; only the tone changes lightness.
Color ToneOf(const TonePalette& palette, double tone) noexcept {
  return Color::FromARGB(HctToArgb(palette.hue, palette.chroma, tone));
}

} // namespace

TonePalette MakeTonePalette(std::uint32_t seedArgb) noexcept {
  const Cam16HueChroma cam = Cam16FromArgb(seedArgb);
  // The seed's own lightness is dropped, so the recipe tones alone decide how light each entry is.
  return {cam.hue, cam.chroma};
}

void FillThemeColors(ThemeColors& theme) noexcept {
  for (std::size_t i = 0; i < kRecipe.size(); ++i) {
    const Recipe& recipe = kRecipe[i];
    // Example: entry 8 (kLevel) takes accent tone 40 in a light theme and accent tone 90 in a dark
    // theme.
    const Source source = theme.dark ? recipe.dark : recipe.light;
    const double tone = theme.dark ? recipe.darkTone : recipe.lightTone;
    switch (source) {
    case Source::White:
      theme.colors[i] = iplug::igraphics::kColorWhite;
      break;
    case Source::Black:
      theme.colors[i] = iplug::igraphics::kColorBlack;
      break;
    case Source::Accent:
      theme.colors[i] = ToneOf(theme.accent, tone);
      break;
    case Source::Neutral:
    // Reserved entries share the neutral case at tone 50, which keeps them opaque.
    case Source::Reserved:
      theme.colors[i] = ToneOf(kNeutralPalette, tone);
      break;
    }
  }
}

ThemeColors MakeThemeColors(std::uint32_t seedArgb, bool dark) noexcept {
  ThemeColors theme;
  theme.dark = dark;
  theme.accent = MakeTonePalette(seedArgb);
  FillThemeColors(theme);
  return theme;
}

std::array<ThemeColors, kNumThemes> MakeThemes() noexcept {
  std::array<ThemeColors, kNumThemes> themes;
  for (std::size_t i = 0; i < kNumThemes; ++i) {
    const ThemeSeed& seed = kThemeSeeds[i];
    // The seed is turned into ARGB here, and MakeTonePalette measures its hue and chroma back from
    // that colour.
    themes[i] = MakeThemeColors(HctToArgb(seed.hue, kThemeChroma, seed.tone), seed.dark);
  }
  return themes;
}

} // namespace tes::control
