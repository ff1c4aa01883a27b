#include "controls/hct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

using namespace tes::control;

struct HctCase {
  double hue, chroma, tone;
  std::uint32_t expected;
};

// Known colours: an out-of-gamut request solved on the gamut edge, greys and both ends of the tone scale.
TEST(HctToArgb, KnownColours) {
  const HctCase cases[] = {
      {235, 75, 75, 0xFF48C4FFu}, {0, 0, 0, 0xFF000000u},       {123, 80, 0, 0xFF000000u},
      {0, 0, 100, 0xFFFFFFFFu},   {300, 120, 100, 0xFFFFFFFFu}, {0, 0, 50, 0xFF777777u},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HctToArgb(c.hue, c.chroma, c.tone), c.expected) << c.hue << " " << c.chroma << " " << c.tone;
}

TEST(HctToArgb, GreyIsTheSameForEveryHue) {
  const std::uint32_t grey = HctToArgb(0, 0, 50);
  for (double hue = 0; hue < 360; hue += 17)
    EXPECT_EQ(HctToArgb(hue, 0, 50), grey);
}

TEST(HctToArgb, HueWrapsAround) {
  for (double tone : {30.0, 60.0, 90.0}) {
    EXPECT_EQ(HctToArgb(-125, 40, tone), HctToArgb(235, 40, tone));
    EXPECT_EQ(HctToArgb(0, 40, tone), HctToArgb(360, 40, tone));
    EXPECT_EQ(HctToArgb(720 + 10, 40, tone), HctToArgb(10, 40, tone));
  }
}

TEST(SrgbTransfer, ChannelEncodingRoundsAndClamps) {
  EXPECT_EQ(ToSrgbChannel(100.0), 255);
  EXPECT_EQ(ToSrgbChannel(0.0), 0);
  EXPECT_EQ(ToSrgbChannel(150.0), 255);
  EXPECT_EQ(ToSrgbChannel(-3.0), 0);
  for (int code = 0; code <= 255; ++code)
    EXPECT_EQ(ToSrgbChannel(ToLinearChannel(code)), code);
}

TEST(SrgbTransfer, ChannelBoundariesLieBetweenCodes) {
  const auto& boundaries = ChannelBoundaries();
  // Exact values: the gamut-edge search bisects on these planes.
  EXPECT_EQ(boundaries[0], 0.015176349177441876);
  EXPECT_EQ(boundaries[1], 0.045529047532325624);
  EXPECT_EQ(boundaries[254], 99.55452497210776);
  for (int i = 0; i < 255; ++i) {
    EXPECT_GT(boundaries[i], ToLinearChannel(i));
    EXPECT_LT(boundaries[i], ToLinearChannel(i + 1));
  }
}

double ToneOf(std::uint32_t argb) {
  const double y = 0.2126 * ToLinearChannel((argb >> 16) & 0xFF) + 0.7152 * ToLinearChannel((argb >> 8) & 0xFF) +
                   0.0722 * ToLinearChannel(argb & 0xFF);
  const double v = y / 100.0;
  return v > 216.0 / 24389.0 ? 116.0 * std::cbrt(v) - 16.0 : 24389.0 / 27.0 * v;
}

// Over a grid of requests: the tone is kept within 8-bit quantisation, chroma never exceeds the request, and
// an in-gamut colour keeps its hue.
TEST(HctToArgb, KeepsToneAndNeverAddsChroma) {
  for (double hue = 0; hue < 360; hue += 15) {
    for (double chroma : {10.0, 40.0, 75.0, 120.0}) {
      for (double tone = 5; tone <= 95; tone += 10) {
        const std::uint32_t argb = HctToArgb(hue, chroma, tone);
        EXPECT_EQ(argb >> 24, 0xFFu);
        EXPECT_NEAR(ToneOf(argb), tone, 1.0) << hue << " " << chroma << " " << tone;
        const auto cam = Cam16FromArgb(argb);
        EXPECT_LE(cam.chroma, chroma + 2.5) << hue << " " << chroma << " " << tone;
        if (cam.chroma > 10.0) {
          const double difference = std::fabs(std::remainder(cam.hue - hue, 360.0));
          EXPECT_LT(difference, 6.0) << hue << " " << chroma << " " << tone;
        }
      }
    }
  }
}

// The viewing conditions adapt only partly to D65, so greys keep a trace of chroma (white about 2.87).
TEST(Cam16FromArgb, GreysAreNearlyAchromaticAndHuesStayInRange) {
  for (std::uint32_t g : {0x00u, 0x40u, 0xBAu, 0xFFu}) {
    const auto cam = Cam16FromArgb(0xFF000000u | g << 16 | g << 8 | g);
    EXPECT_LT(cam.chroma, 3.0);
  }
  for (std::uint32_t argb : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF48C4FFu, 0x00FF00FFu}) {
    const auto cam = Cam16FromArgb(argb);
    EXPECT_GE(cam.hue, 0.0);
    EXPECT_LT(cam.hue, 360.0);
    EXPECT_GT(cam.chroma, 20.0);
  }
  EXPECT_NEAR(Cam16FromArgb(0xFFFFFFFFu).chroma, 2.87, 0.01);
  EXPECT_EQ(Cam16FromArgb(0x00102030u).hue, Cam16FromArgb(0xFF102030u).hue); // alpha ignored
}

TEST(AngleBetween, IsStrictAndWraps) {
  EXPECT_TRUE(AngleBetween(0.0, 0.5, 1.0));
  EXPECT_FALSE(AngleBetween(0.0, 1.5, 1.0));
  EXPECT_FALSE(AngleBetween(0.0, 1.0, 1.0));
  EXPECT_TRUE(AngleBetween(6.0, 0.1, 0.5)); // across 2 pi
}

} // namespace
