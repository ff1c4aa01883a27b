/*
 * Drives a ScopeSlider, a vertical slider laid over a scope, through the shared control fixture.
 * The fixture provides graphics, a fake platform for cursors and text entry, and a plugin that
 * records host events. The value maps linearly onto a 256-high track. A 16-high handle and two
 * 18-high boxes, the label and the value, move with that value. The tests cover the mapping, the
 * behaviour when attached, mouse gestures, the Alt reset hook, text entry, hit blocking, hover and
 * cursors, and drawing under themes and blend.
 */
#include "control_test_fixture.h"

#include "controls/button_control.h"
#include "controls/scope_slider.h"
#include "framework/plug/iparam.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tes::control {
namespace {

using iplug::igraphics::Blend;
using iplug::igraphics::BlendMode;
using iplug::igraphics::MouseCursor;
using test::ControlTest;
using test::Describe;
using test::DistinctTheme;
using test::EditorStyle;
using test::Mouse;
using test::MouseEvent;

// The track is these bounds inset by 8 at top and bottom, which is half the handle's height. That
// gives 96..352, exactly 256 high.
constexpr Rect kLayoutBounds{32, 88, 512, 360};

class SliderTest : public ControlTest {
protected:
  ScopeSlider* AttachSlider() {
    return Attach<ScopeSlider>(kLayoutBounds, test::kThreshold, EditorStyle(), "threshold");
  }
};

struct HandleCase {
  double value;
  Rect handle;
  Rect label;
  Rect valueBox;
};

TEST_F(SliderTest, HandleAndBoxesFollowTheValue) {
  // The handle centre is 352 - 256 * value. For 0.25 that is 288, so the handle spans 280..296.
  // Below 0.5 the boxes sit with their bottom on that line (270..288). From 0.5 they hang below
  // it: for 0.95 the centre is 108.8 and the boxes span 108.8..126.8.
  const HandleCase cases[] = {
      {0.0, {448, 344, 496, 360}, {288, 334, 352, 352}, {352, 334, 416, 352}}, // centre on the track's bottom
      {0.25, {448, 280, 496, 296}, {288, 270, 352, 288}, {352, 270, 416, 288}},
      {0.5, {448, 216, 496, 232}, {288, 224, 352, 242}, {352, 224, 416, 242}}, // from 0.5 up: below the line
      {0.95, {448, 100.8f, 496, 116.8f}, {288, 108.8f, 352, 126.8f}, {352, 108.8f, 416, 126.8f}},
      {1.0, {448, 88, 496, 104}, {288, 96, 352, 114}, {352, 96, 416, 114}}, // centre on the track's top
  };
  ScopeSlider* slider = AttachSlider();
  // The track is narrower than the control only vertically. Both the drawing rectangle and the
  // mouse target keep the full layout bounds.
  EXPECT_EQ(slider->GetTrackRect(), (Rect{32, 96, 512, 352}));
  EXPECT_EQ(slider->GetRECT(), kLayoutBounds);
  EXPECT_EQ(slider->GetTargetRECT(), kLayoutBounds);
  for (const HandleCase& c : cases) {
    SCOPED_TRACE(c.value);
    slider->SetValue(c.value);
    EXPECT_EQ(slider->GetWidgetRect(), c.handle);
    EXPECT_EQ(slider->GetLabelRect(), c.label);
    EXPECT_EQ(slider->GetValueRect(), c.valueBox);
  }
}

TEST_F(SliderTest, TakesTheParametersValueWhenAttached) {
  ScopeSlider unattached(kLayoutBounds, test::kThreshold, EditorStyle(), "threshold");
  // Built but never attached, the slider has not read its parameter, so it sits at value 0 with
  // the handle centred on 352.
  EXPECT_EQ(unattached.GetWidgetRect(), (Rect{448, 344, 496, 360})); // value 0 until attached
  ScopeSlider* slider = AttachSlider();
  EXPECT_DOUBLE_EQ(slider->GetValue(), 0.95); // -1 dB of -20..0
  EXPECT_EQ(slider->GetWidgetRect(), (Rect{448, 100.8f, 496, 116.8f}));
  // Parameter 40 does not exist on the test plugin, so attaching leaves the value at 0.
  ScopeSlider* stray = Attach<ScopeSlider>(kLayoutBounds, 40, EditorStyle(), "stray");
  EXPECT_EQ(stray->GetValue(), 0.0);
}

TEST_F(SliderTest, ATrackWithoutHeightIsRefused) {
  // The track height is the bounds height minus 16. Any height up to 16 therefore leaves a track
  // of zero or negative size and throws; 16.5 leaves 0.5 and is accepted.
  for (const float height : {16.f, 10.f, 0.f, -5.f})
    EXPECT_THROW(ScopeSlider(Rect{0, 0, 100, height}, -1, EditorStyle(), ""), std::invalid_argument) << height;
  EXPECT_NO_THROW(ScopeSlider(Rect{0, 0, 100, 16.5f}, -1, EditorStyle(), ""));
}

struct SliderScript {
  const char* name;
  double start;
  std::vector<MouseEvent> script;
  double value;
  bool pressed;
  bool textEntry;
};

// Value 0.95 puts the handle's centre at y 108.8; value 0.5 at 224.
TEST_F(SliderTest, MouseScripts) {
  // In the first case the grab offset is kept. The pointer goes down 3 below the 108.8 centre, so
  // a move to 200 puts the centre at 197, which gives a value of 1 - (197 - 96) / 256. Drags
  // beyond either end clamp to 1 or 0. The value box starts text entry instead of a drag. A press
  // off the handle does nothing, and a right press is left to the framework.
  const SliderScript cases[] = {
      {"grab 3 below the centre and drag: the centre stays 3 above the pointer",
       0.95,
       {{Mouse::Down, 470, 111.8f}, {Mouse::Move, 470, 200}},
       1.0 - (197.0 - 96.0) / 256.0,
       true,
       false},
      {"drag above the track: 1", 0.5, {{Mouse::Down, 470, 224}, {Mouse::Move, 470, 20}}, 1.0, true, false},
      {"drag below the track: 0", 0.5, {{Mouse::Down, 470, 224}, {Mouse::Move, 470, 470}}, 0.0, true, false},
      {"x does not matter", 0.5, {{Mouse::Down, 470, 224}, {Mouse::Move, 100, 224}}, 0.5, true, false},
      {"release ends the grab",
       0.5,
       {{Mouse::Down, 470, 224}, {Mouse::Up, 470, 224}, {Mouse::Down, 300, 300}, {Mouse::Move, 300, 200}},
       0.5,
       false,
       false},
      {"a double click is two grabs, no reset",
       0.5,
       {{Mouse::Down, 470, 224}, {Mouse::Up, 470, 224}, {Mouse::DblClick, 470, 224}, {Mouse::Up, 470, 224}},
       0.5,
       false,
       false},
      {"a click in the value box opens the entry, no drag",
       0.5,
       {{Mouse::Down, 380, 230}, {Mouse::Move, 380, 150}},
       0.5,
       false,
       true},
      {"inside the bounds, off the handle: nothing",
       0.5,
       {{Mouse::Down, 200, 300}, {Mouse::Move, 200, 200}},
       0.5,
       false,
       false},
      {"right button: the framework's", 0.5, {{Mouse::Down, 470, 224, test::kRightButton}}, 0.5, false, false},
      {"Alt without a handler: a plain grab", 0.5, {{Mouse::Down, 470, 224, test::kAlt}}, 0.5, true, false},
  };
  for (const SliderScript& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh slider, so no grab or pressed state carries over from the
    // previous script.
    graphics.RemoveAllControls();
    ScopeSlider* slider = AttachSlider();
    slider->SetValue(c.start);
    Play(c.script);
    EXPECT_NEAR(slider->GetValue(), c.value, 1e-6);
    EXPECT_EQ(slider->IsPressed(), c.pressed);
    EXPECT_EQ(platform.IsTextEntryOpen(), c.textEntry);
    if (c.pressed) { // the handle's centre sits on the value's height
      // While a drag holds, the handle centre must stay on the value's height.
      EXPECT_NEAR(slider->GetWidgetRect().MH(), 352.0 - 256.0 * slider->GetValue(), 1e-3);
    }
  }
}

TEST_F(SliderTest, DragsReachTheParameterInOneGesture) {
  ScopeSlider* slider = AttachSlider();
  // The press lands on the 108.8 centre, so each move maps straight to a value: 224 gives 0.5 and
  // 352 gives 0. The host sees one begin, two performs and one end. A value of 0 is -20 dB.
  Play({{Mouse::Down, 470, 108.8f}, {Mouse::Move, 470, 224}, {Mouse::Move, 470, 352}, {Mouse::Up, 470, 352}});
  EXPECT_NEAR(slider->GetValue(), 0.0, 1e-6);
  EXPECT_NEAR(plugin.GetParam(test::kThreshold)->Value(), -20.0, 1e-4);
  EXPECT_EQ(plugin.HostEvents(), (std::vector<std::string>{"host begin 1", "host perform 1 0.500000",
                                                           "host perform 1 0.000000", "host end 1"}));
}

// The handler runs before any grab and resets the value to its 0.95 default, moving the handle to
// 100.8..116.8. A pointer at 224 is then off the handle and grabs nothing. A pointer at 108.8 is
// still on it and grabs.
TEST_F(SliderTest, AltClickRunsTheResetThenGrabsOnlyWhereTheHandleNowIs) {
  const struct {
    const char* name;
    double start;
    float y;
    bool pressed;
  } cases[] = {{"the handle jumped away from the pointer", 0.5, 224, false},
               {"the handle is still under the pointer", 0.95, 108.8f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    graphics.RemoveAllControls();
    ScopeSlider* slider = AttachSlider();
    int resets = 0;
    slider->SetModifierClickHandler([&] {
      ++resets;
      slider->SetValueToDefault();
    });
    slider->SetValue(c.start);
    Down(470, c.y, test::kAlt);
    EXPECT_EQ(resets, 1);
    EXPECT_DOUBLE_EQ(slider->GetValue(), 0.95);
    EXPECT_EQ(slider->IsPressed(), c.pressed);
  }
}

TEST_F(SliderTest, TextEntryStartsWithThePlainNumber) {
  ScopeSlider* slider = AttachSlider();
  // At the 0.95 default the value box spans 352..416 across and 108.8..126.8 down, so (380, 120)
  // falls inside it.
  Click(380, 120); // the value box at the default
  ASSERT_TRUE(platform.IsTextEntryOpen());
  // The entry is seeded with the bare number to two decimals, without the " dB" that is drawn.
  EXPECT_EQ(platform.LastTextEntry().initialText, "-1.00");
  EXPECT_EQ(platform.LastTextEntry().bounds, slider->GetValueRect());
  platform.Type("-6");
  // Typing -6 dB on the -20..0 range gives (-6 + 20) / 20 = 0.7, and the handle follows at once.
  EXPECT_DOUBLE_EQ(slider->GetValue(), 0.7);
  EXPECT_NEAR(slider->GetWidgetRect().MH(), 352.0 - 256.0 * 0.7, 1e-4);
}

// The button at 40..68 across and 180..208 down lies inside the slider's bounds. The slider,
// attached after it, takes the click even though the click is off the handle.
TEST_F(SliderTest, ControlsUnderTheSliderGetNoClicks) {
  int under = 0;
  Attach<ButtonControl>(
      Rect{40, 180, 68, 208}, [&](IControl*) { ++under; }, "");
  AttachSlider();
  Click(54, 194);
  EXPECT_EQ(under, 0);
}

TEST_F(SliderTest, HoverAndCursors) {
  ScopeSlider* slider = AttachSlider(); // handle {448, 100.8, 496, 116.8}, value box {352, 108.8, 416, 126.8}
  const struct {
    float x;
    float y;
    bool hover;
    MouseCursor cursor;
  } cases[] = {{470, 108, true, MouseCursor::Arrow},
               {380, 120, false, MouseCursor::IBeam},
               {300, 120, false, MouseCursor::Arrow},
               {470, 110, true, MouseCursor::Arrow},
               {600, 300, false, MouseCursor::Arrow}};
  for (const auto& c : cases) {
    // The cursor is first forced to Hand, so every expected cursor must have been set by the move
    // itself.
    platform.SetCursor(MouseCursor::Hand);
    Move(c.x, c.y);
    EXPECT_EQ(slider->GetMouseIsOver(), c.hover) << c.x << "," << c.y;
    EXPECT_EQ(platform.Cursor(), c.cursor) << c.x << "," << c.y;
  }
}

TEST_F(SliderTest, DrawStatesAndThemeChange) {
  for (const ThemeColors& theme : {DistinctTheme(0), DistinctTheme(1)}) {
    graphics.RemoveAllControls();
    ScopeSlider* slider = AttachSlider();
    slider->SetThemeColors(theme);
    // The five calls never change in order or in colour 13. Only the handle fill's palette entry
    // tracks the state: 0 when idle, 9 when hovered and 10 when pressed.
    const auto look = [&](const char* face) {
      return std::vector<std::string>{"DrawHorizontalLine solid 13 w1", std::string("PathFill solid ") + face,
                                      "PathStroke solid 13 w1.5", "DrawText '-1.00 dB' 13", "DrawText 'threshold' 13"};
    };
    EXPECT_EQ(Describe(DrawOnly(*slider), theme), look("0"));
    Move(470, 108);
    EXPECT_EQ(Describe(DrawOnly(*slider), theme), look("9"));
    Down(470, 108);
    EXPECT_EQ(Describe(DrawOnly(*slider), theme), look("10"));
    Up(470, 108);
    // Fading or dimmed, everything but the line follows the blend.
    slider->SetBlend(Blend{BlendMode::Default, 0.5f});
    const auto calls = DrawOnly(*slider);
    // The value line ignores the blend, keeping weight 1. It spans the full width from 32 to 512
    // at the value's height of 108.8.
    EXPECT_EQ(calls[0].blendWeight, 1.f);
    EXPECT_FLOAT_EQ(calls[0].bounds.T, 108.8f);
    EXPECT_EQ(calls[0].bounds.L, 32.f);
    EXPECT_EQ(calls[0].bounds.R, 512.f);
    for (std::size_t i = 1; i < calls.size(); ++i)
      EXPECT_EQ(calls[i].blendWeight, 0.5f);
  }
}

} // namespace
} // namespace tes::control
