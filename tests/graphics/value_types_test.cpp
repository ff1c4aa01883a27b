/*
 * Pins the graphics value types. Rects hit-test half-open and unions skip empty rects, and ARGB is
 * unpacked with alpha on top. Font names are cut and text-entry colours have defaults, gradients
 * take their geometry from a rect or circle, popup-menu indexes are checked, and blend weights are
 * clamped.
 */
#include "framework/graphics/core/graphics_types.h"

#include <gtest/gtest.h>

namespace iplug::igraphics {
namespace {

TEST(Rect, ContainsIsHalfOpenAndEmptyContainsNothing) {
  const Rect r{10.f, 20.f, 30.f, 40.f};
  // The left and top edges are inside, the right (x 30) and bottom (y 40) edges are not.
  EXPECT_TRUE(r.Contains(10.f, 20.f));
  EXPECT_FALSE(r.Contains(30.f, 25.f));
  EXPECT_FALSE(r.Contains(15.f, 40.f));
  EXPECT_TRUE(r.Contains(29.9f, 39.9f));
  // A default rect is empty, so even its own origin lies outside.
  EXPECT_FALSE(Rect{}.Contains(0.f, 0.f));
}

TEST(Rect, UnionSkipsEmptyButKeepsDegenerateRects) {
  const Rect a{10.f, 10.f, 20.f, 20.f};
  EXPECT_EQ(a.Union(Rect{}), a);
  EXPECT_EQ(Rect{}.Union(a), a);
  const Rect line{50.f, 5.f, 50.f, 30.f}; // zero width, not empty
  EXPECT_FALSE(line.Empty());
  // The zero-width line still widens the union to x 50 and stretches it from y 5 to 30.
  EXPECT_EQ(a.Union(line), (Rect{10.f, 5.f, 50.f, 30.f}));
}

TEST(Color, FromArgbPutsAlphaInTheTopByte) { EXPECT_EQ(Color::FromARGB(0x80112233u), (Color{128, 0x11, 0x22, 0x33})); }

TEST(TextStyle, FontIdIsCutAt63Characters) {
  const TextStyle style(12.f, kColorBlack, std::string(80, 'x'));
  EXPECT_EQ(style.mFont.size(), 63u);
  EXPECT_EQ(style.mTextEntryBGColor, kColorWhite);
  EXPECT_EQ(style.mTextEntryFGColor, kColorBlack);
}

TEST(Pattern, GradientGeometryFollowsItsRectangleOrCircle) {
  const Pattern linear = MakeLinearGradient(Rect{10.f, 20.f, 110.f, 60.f}, {{kColorBlack, 0.f}, {kColorWhite, 1.f}});
  EXPECT_EQ(linear.mType, PatternType::Linear);
  EXPECT_FLOAT_EQ(linear.mX1, 10.f);
  EXPECT_FLOAT_EQ(linear.mX2, 110.f);
  // A linear gradient from a rect runs left to right at mid-height: (20 + 60) / 2 = 40.
  EXPECT_FLOAT_EQ(linear.mY1, 40.f);
  EXPECT_FLOAT_EQ(linear.mY2, 40.f);
  const Pattern radial = MakeRadialGradient(5.f, 6.f, 7.f, {});
  EXPECT_EQ(radial.mType, PatternType::Radial);
  EXPECT_FLOAT_EQ(radial.mRadius, 7.f);
  // With no stops given, one stop is added, and its colour has zero alpha.
  ASSERT_EQ(radial.mStops.size(), 1u);
  EXPECT_EQ(radial.GetColor().A, 0);
  const Pattern solid = Color{255, 1, 2, 3};
  EXPECT_EQ(solid.mType, PatternType::Solid);
  EXPECT_EQ(solid.mExtend, PatternExtend::Pad);
}

TEST(PopupMenu, ChosenIndexOutOfRangeMeansNothingChosen) {
  PopupMenu menu("title");
  menu.AddItem("a");
  menu.AddItem("", PopupMenu::kSeparator);
  menu.AddItem("c", PopupMenu::kDisabled, 7);
  EXPECT_EQ(menu.NItems(), 3);
  EXPECT_EQ(menu.GetItemText(2), "c");
  // Index 3 is past the end and gives empty text rather than failing.
  EXPECT_EQ(menu.GetItemText(3), "");
  EXPECT_FALSE(menu.GetItem(1)->IsChoosable());
  EXPECT_FALSE(menu.GetItem(2)->IsChoosable());
  // 5 is out of range, so nothing counts as chosen.
  menu.SetChosenItemIdx(5);
  EXPECT_EQ(menu.GetChosenItemIdx(), -1);
  menu.SetChosenItemIdx(0);
  EXPECT_EQ(menu.GetChosenItem()->mText, "a");
}

TEST(Blend, NullBlendIsOpaqueAndWeightIsClamped) {
  EXPECT_FLOAT_EQ(BlendWeight(nullptr), 1.f);
  const Blend half{BlendMode::Default, 0.5f};
  EXPECT_FLOAT_EQ(BlendWeight(&half), 0.5f);
  const Blend over{BlendMode::Default, 3.f};
  // A weight of 3 is clamped down to 1.
  EXPECT_FLOAT_EQ(BlendWeight(&over), 1.f);
}

} // namespace
} // namespace iplug::igraphics
