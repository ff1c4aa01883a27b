/*
 * Covers three simple editor controls through the shared fixture. A static text control draws one
 * aligned string, ignores the mouse and redraws only when its text changes. A link draws its text
 * with an underline, shows the hand cursor while hovered and opens its address on any click. A
 * line control draws from its top-left to its bottom-right corner in one palette colour.
 */
#include "control_test_fixture.h"

#include "controls/line_control.h"
#include "controls/text_control.h"
#include "controls/url_control.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tes::control {
namespace {

using iplug::igraphics::HAlign;
using iplug::igraphics::MouseCursor;
using iplug::igraphics::VAlign;
using test::ControlTest;
using test::Describe;
using test::DistinctTheme;
using test::DrawOp;
using test::EditorStyle;
using test::Mouse;

// The address the link tests expect to be opened.
constexpr const char* kManual = "https://example.com/manual";

using TextTest = ControlTest;

TEST_F(TextTest, DrawsItsTextWithItsOwnStyleAlignedInItsRectangle) {
  auto* title = Attach<TextControl>(Rect{32, 404, 96, 428}, "Limiter", kPageTitleText, EditorStyle());
  const auto calls = DrawOnly(*title);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text, "Limiter");
  EXPECT_EQ(calls[0].font, "Abel-Regular");
  EXPECT_EQ(calls[0].size, 24.f);
  EXPECT_EQ(calls[0].color, kPageTitleText.mFGColor);
  EXPECT_EQ(calls[0].bounds, (Rect{32, 404, 102, 428})); // near, middle: 70 wide from the left edge
  // A text control ignores the mouse, so a hit test over it finds no control.
  EXPECT_TRUE(title->GetIgnoreMouse());
  EXPECT_EQ(graphics.HitTest(40, 410), nullptr);
}

TEST_F(TextTest, NullOrEmptyTextDrawsNothing) {
  // A null text is stored as the empty string, and empty text produces no draw call.
  auto* none = Attach<TextControl>(Rect{0, 0, 50, 20}, nullptr, kValueText, EditorStyle());
  EXPECT_EQ(none->GetTextString(), "");
  EXPECT_TRUE(DrawOnly(*none).empty());
}

TEST_F(TextTest, SetTextRedrawsOnlyForADifferentText) {
  auto* latency = Attach<TextControl>(Rect{560, 424, 688, 440}, "latency: 0ms", kValueText, EditorStyle());
  const struct {
    const char* text;
    const char* stored;
    bool dirty;
  } cases[] = {{"latency: 0ms", "latency: 0ms", false},
               {"latency: 1.5ms", "latency: 1.5ms", true},
               {"latency: 1.5ms", "latency: 1.5ms", false},
               {nullptr, "", true},
               {"", "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    latency->ClearDirty();
    latency->SetText(c.text);
    EXPECT_EQ(latency->GetTextString(), c.stored);
    EXPECT_EQ(latency->IsDirty(), c.dirty);
  }
}

// Whatever colour the style started with, each theme replaces the text colour with the theme's
// text entry.
TEST_F(TextTest, ThemeChangeTurnsEveryTextIntoColourThirteen) {
  auto* title = Attach<TextControl>(Rect{32, 404, 96, 428}, "Limiter", kPageTitleText, EditorStyle());
  for (const ThemeColors& theme : {kThemes[4], kThemes[2]}) {
    title->SetThemeColors(theme);
    EXPECT_EQ(title->GetText().mFGColor, theme[PaletteRole::kText]);
    EXPECT_EQ(DrawOnly(*title).at(0).color, theme[PaletteRole::kText]);
  }
}

TEST_F(TextTest, NotDrawnWhileItsTextEntryIsOpen) {
  auto* text = Attach<TextControl>(Rect{0, 0, 100, 20}, "edit me", kValueText, EditorStyle());
  // While an entry edits this control, its text is not drawn, so the two do not overlap;
  // cancelling brings the text back.
  graphics.CreateTextEntry(*text, kValueText, text->GetRECT(), "edit me");
  EXPECT_TRUE(DrawOnly(*text).empty());
  platform.Cancel();
  EXPECT_EQ(DrawOnly(*text).size(), 1u);
}

using LinkTest = ControlTest;

struct UnderlineCase {
  HAlign h;
  VAlign v;
  float left;
  float right;
  float y;
};

// "Read the manual..." measures 180 x 18 in {556, 400, 744, 440}.
TEST_F(LinkTest, UnderlineRunsAlongTheBottomOfTheTextForEveryAlignment) {
  // The bounds are 188 x 40 and the text is 180 x 18. Centred text starts at 556 + 4 = 560, and
  // far-aligned text at 564. Its bottom is at 418 for top alignment, 400 + 11 + 18 = 429 for
  // middle alignment, and 440 for bottom alignment.
  const UnderlineCase cases[] = {
      {HAlign::Center, VAlign::Middle, 560, 740, 429}, {HAlign::Near, VAlign::Top, 556, 736, 418},
      {HAlign::Far, VAlign::Bottom, 564, 744, 440},    {HAlign::Near, VAlign::Middle, 556, 736, 429},
      {HAlign::Far, VAlign::Top, 564, 744, 418},       {HAlign::Center, VAlign::Bottom, 560, 740, 440},
  };
  const Rect bounds{556, 400, 744, 440};
  for (const UnderlineCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.h) * 10 + static_cast<int>(c.v));
    graphics.RemoveAllControls();
    TextStyle style = kLabelText;
    style.mAlign = c.h;
    style.mVAlign = c.v;
    auto* link = Attach<IURLControl>(bounds, "Read the manual...", style, EditorStyle(), kManual);
    const auto calls = DrawOnly(*link);
    // The underline is drawn before the text, as a 1-thick line across the text's own width.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].op, DrawOp::DrawLine);
    EXPECT_EQ(calls[0].bounds, (Rect{c.left, c.y, c.right, c.y}));
    EXPECT_EQ(calls[0].thickness, 1.f);
    EXPECT_EQ(calls[1].op, DrawOp::DrawText);
    EXPECT_EQ(calls[1].bounds.L, c.left);
    EXPECT_EQ(calls[1].bounds.B, c.y); // the line is the text box's bottom edge
  }
}

TEST_F(LinkTest, DrawStatesAndThemeChange) {
  const Rect bounds{556, 407, 744, 425};
  for (const ThemeColors& theme : {DistinctTheme(0), DistinctTheme(1)}) {
    graphics.RemoveAllControls();
    auto* link = Attach<IURLControl>(bounds, "Read the manual...", kLabelText, EditorStyle(), kManual);
    link->SetThemeColors(theme);
    EXPECT_EQ(Describe(DrawOnly(*link), theme),
              (std::vector<std::string>{"DrawLine solid 13 w1", "DrawText 'Read the manual...' 13"}));
    // Hovering turns both the underline and the text from entry 13 to 15, and leaving turns them
    // back.
    Move(600, 415);
    EXPECT_EQ(Describe(DrawOnly(*link), theme),
              (std::vector<std::string>{"DrawLine solid 15 w1", "DrawText 'Read the manual...' 15"}));
    Move(600, 300);
    EXPECT_EQ(Describe(DrawOnly(*link), theme).front(), "DrawLine solid 13 w1");
  }
}

TEST_F(LinkTest, ClickWithAnyButtonOpensTheAddressAndKeepsNoHold) {
  auto* link = Attach<IURLControl>(Rect{556, 407, 744, 425}, "Read the manual...", kLabelText, EditorStyle(), kManual);
  EXPECT_FALSE(link->GetIgnoreMouse());
  // Each button or modifier opens the address once on its click, without capturing the mouse or
  // leaving the link pressed.
  for (const MouseModifiers mod : {MouseModifiers{true}, test::kRightButton, test::kAlt}) {
    Down(560, 420, mod);
    EXPECT_EQ(graphics.GetCapturedControl(), nullptr);
    EXPECT_FALSE(link->IsPressed());
    Up(560, 420, mod);
  }
  EXPECT_EQ(platform.OpenedUrls(), (std::vector<std::string>(3, kManual)));
}

TEST_F(LinkTest, AnEmptyLinkDrawsNothingButStillOpens) {
  // With empty text nothing is drawn, yet the whole rectangle still takes clicks.
  auto* link = Attach<IURLControl>(Rect{0, 0, 100, 20}, "", kLabelText, EditorStyle(), kManual);
  EXPECT_TRUE(DrawOnly(*link).empty());
  Click(50, 10);
  EXPECT_EQ(platform.OpenedUrls().size(), 1u);
}

TEST_F(LinkTest, HandCursorWhileOver) {
  Attach<IURLControl>(Rect{556, 407, 744, 425}, "Read the manual...", kLabelText, EditorStyle(), kManual);
  Move(600, 415);
  EXPECT_EQ(platform.Cursor(), MouseCursor::Hand);
  Move(600, 300);
  EXPECT_EQ(platform.Cursor(), MouseCursor::Arrow);
  Move(600, 415);
  // Leaving the window restores the arrow cursor even though the last move ended over the link.
  graphics.OnMouseLeftWindow();
  EXPECT_EQ(platform.Cursor(), MouseCursor::Arrow);
}

using LineTest = ControlTest;

TEST_F(LineTest, RunsFromTheTopLeftToTheBottomRightCorner) {
  const struct {
    Rect bounds;
    PaletteRole role;
  } cases[] = {{{520, 384, 520, 448}, PaletteRole::kGrid},
               {{528, 192, 960, 192}, PaletteRole::kFrame},
               {{0, 0, 30, 40}, PaletteRole::kHoveredLink}};
  const ThemeColors theme = DistinctTheme();
  for (const auto& c : cases) {
    auto* line = Attach<LineControl>(c.bounds, EditorStyle(), c.role);
    line->SetThemeColors(theme);
    const auto calls = DrawOnly(*line);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].op, DrawOp::DrawLine);
    EXPECT_EQ(calls[0].bounds, c.bounds);
    // The path starts at the top-left corner, so the line runs from there to the bottom-right.
    EXPECT_EQ(calls[0].path.Elements().at(0).x, c.bounds.L);
    EXPECT_EQ(calls[0].path.Elements().at(0).y, c.bounds.T);
    EXPECT_EQ(Describe(calls[0], theme), "DrawLine solid " + std::to_string(static_cast<int>(c.role)) + " w1");
    if (c.bounds.W() == 0.f || c.bounds.H() == 0.f) {
      EXPECT_EQ(graphics.HitTest(c.bounds.L, c.bounds.T), nullptr); // a line without area is never hit
    }
  }
}

TEST_F(LineTest, FollowsItsRectangleOnResize) {
  auto* line = Attach<LineControl>(Rect{520, 384, 520, 448}, EditorStyle(), PaletteRole::kGrid);
  // Setting the rectangle is followed by OnResize, and the drawn line must match the new rectangle
  // after both.
  line->SetRECT(Rect{10, 20, 10, 30});
  line->OnResize();
  EXPECT_EQ(DrawOnly(*line).at(0).bounds, (Rect{10, 20, 10, 30}));
}

TEST_F(LineTest, APaletteEntryOutsideTheRangeIsRefused) {
  // The values just outside each end of the palette and one far beyond it are all refused when the
  // control is built.
  for (const int bad : {-1, 16, 1000})
    EXPECT_THROW(LineControl(Rect{0, 0, 1, 1}, EditorStyle(), static_cast<PaletteRole>(bad)), std::invalid_argument)
        << bad;
}

} // namespace
} // namespace tes::control
