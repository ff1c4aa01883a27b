/*
 * Checks the built-in theme palettes and the control styles built from them. A style copied during
 * this file's static initialisation shows whether the palettes are built first. Every theme is
 * checked against shared rules: opaque colours, roles that must match, black or white text, and
 * neutral entries that depend only on the light/dark flag. Accent hues are checked against the
 * requested seed hues, dark faces against a brightness bound, and every listed control style
 * against the default palette, frame, fade and font.
 */
#include "controls/control_style.h"
#include "controls/hct.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace tes::control;
using iplug::igraphics::kColorBlack;
using iplug::igraphics::kColorWhite;

// Copied during static initialisation of this file: the palettes must already be built.
const ControlStyle gStyleCopiedAtLoad = kButtonStyle;

// If the palettes were built after this copy, the copy would keep the zero-initialised storage,
// and its colours would differ from kDefaultTheme and from white.
TEST(Themes, ConstantsAreBuiltBeforeTheirCopies) {
  EXPECT_EQ(gStyleCopiedAtLoad.colors.colors, kDefaultTheme.colors);
  EXPECT_EQ(gStyleCopiedAtLoad.colors[PaletteRole::kFace], kColorWhite);
  EXPECT_NE(gStyleCopiedAtLoad.colors[PaletteRole::kLevel], gStyleCopiedAtLoad.colors[PaletteRole::kFace]);
}

TEST(Themes, DefaultThemeIsTheBlueTheme) {
  // Pins the HCT conversion for the blue seed (hue 235), so a change in HctToArgb fails here
  // before it shifts every theme.
  EXPECT_EQ(HctToArgb(235, 75, 75), 0xFF48C4FFu);
  EXPECT_EQ(kDefaultTheme.colors, kThemes[0].colors);
  EXPECT_FALSE(kDefaultTheme.dark);
  EXPECT_EQ(kThemeNames[0], "blue");
  EXPECT_EQ(kThemeNames[8], "gold (dark)");
}

TEST(Themes, PaletteInvariantsHoldForEveryTheme) {
  for (std::size_t i = 0; i < kNumThemes; ++i) {
    const ThemeColors& theme = kThemes[i];
    // Themes 0 to 3 are light and 4 to 8 are dark, which matches kThemeNames[8] being a dark name.
    EXPECT_EQ(theme.dark, i >= 4) << i;
    for (const Color& c : theme.colors)
      EXPECT_EQ(c.A, 255) << i;
    EXPECT_EQ(theme[PaletteRole::kGrid], theme[PaletteRole::kMeterBackground]) << i;
    EXPECT_EQ(theme[PaletteRole::kAccent], theme[PaletteRole::kHoveredLink]) << i;
    EXPECT_EQ(theme[PaletteRole::kText], theme.dark ? kColorWhite : kColorBlack) << i;
    if (!theme.dark) {
      EXPECT_EQ(theme[PaletteRole::kFace], kColorWhite) << i;
    }
    // Neutral entries depend only on the light/dark flag.
    const ThemeColors& reference = kThemes[theme.dark ? 4 : 0];
    // Each of these indices must equal the one in theme 0 for light themes and in theme 4 for dark
    // ones.
    for (int entry : {0, 1, 2, 3, 4, 13, 14})
      EXPECT_EQ(theme.colors[entry], reference.colors[entry]) << i << " entry " << entry;
  }
}

TEST(Themes, AccentFollowsTheSeedHue) {
  // Blue, orange, green, pink, then the dark ones: the accent hue lands near the requested one.
  const double requested[kNumThemes] = {235, 60, 148, 355, 228, 326, 194, 32, 96};
  for (std::size_t i = 0; i < kNumThemes; ++i) {
    // std::remainder wraps the difference into [-180, 180], so hues across 0 compare as near: a
    // hue of 2 against 355 gives -353, which wraps to 7.
    const double difference = std::fabs(std::remainder(kThemes[i].accent.hue - requested[i], 360.0));
    EXPECT_LT(difference, 10.0) << i;
    EXPECT_GT(kThemes[i].accent.chroma, 20.0) << i;
  }
  EXPECT_LT(kNeutralPalette.chroma, 10.0);
}

TEST(Themes, DarkPalettesAreDarkerInTheirFaces) {
  for (std::size_t i = 4; i < kNumThemes; ++i) {
    const Color face = kThemes[i][PaletteRole::kFace];
    // The sum of the channels stays below 240, an average below 80 out of 255.
    EXPECT_LT(face.R + face.G + face.B, 3 * 80) << i;
  }
}

TEST(ControlStyles, ShareThePaletteFrameAndFade) {
  for (const ControlStyle* style : {&kButtonStyle, &kSwitchStyle, &kGainModeSwitchStyle, &kPopupStyle, &kScopeStyle,
                                    &kMeterStyle, &kTabSelectorStyle}) {
    EXPECT_EQ(style->colors.colors, kDefaultTheme.colors);
    EXPECT_EQ(style->frameThickness, 1.f);
    EXPECT_EQ(style->fadeMs, 150);
    EXPECT_EQ(style->labelText.mFont, "Abel-Regular");
    // Of the listed styles, only kMeterStyle uses a single readout.
    EXPECT_EQ(style->singleReadout, style == &kMeterStyle);
  }
}

} // namespace
