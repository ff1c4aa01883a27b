/*
 * Tests KnobControl through the shared control fixture, using the editor's drive knob. AttachKnob
 * binds it to test::kDrive by default, with angles from 225 to 495 degrees and a gearing of 4. The
 * tests cover the geometry of widget, label and value strip, the check on gearing, and the strokes
 * for the pointer and value arc. They also cover mouse scripts for dragging, the wheel, text entry
 * and modifier clicks, and how each change reaches the parameter and the host as a gesture. Hover
 * cursors, the draw calls for each state and the cap gradients rebuilt on a theme change are
 * checked last.
 */
#include "control_test_fixture.h"

#include "controls/knob_control.h"
#include "framework/plug/iparam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace tes::control {
namespace {

using iplug::igraphics::MouseCursor;
using iplug::igraphics::PathVerb;
using test::ControlTest;
using test::Describe;
using test::DistinctTheme;
using test::DrawOp;
using test::EditorStyle;
using test::Mouse;
using test::MouseEvent;

// A 56-pixel square with its centre at (224, 400), so the knob's radius is 28.
constexpr Rect kDriveBounds{196, 372, 252, 428};

class KnobTest : public ControlTest {
protected:
  // Passing -1 as paramIdx gives an unbound knob: typed text is then parsed by the knob, or mapped
  // by the converter when one is given.
  KnobControl* AttachKnob(int paramIdx = test::kDrive, const Rect& bounds = kDriveBounds,
                          KnobControl::TextEntryConverter converter = nullptr) {
    return Attach<KnobControl>(bounds, paramIdx, nullptr, EditorStyle(), "drive", KnobAngles{225.f, 495.f},
                               std::move(converter), 4.0);
  }
};

// The cap radius is half of 28 and the arc width is 0.2 of it, 5.6. The 50-wide label is centred
// on 224, giving 199..249, while the value strip spans the full 56.
TEST_F(KnobTest, GeometryOfTheLayoutsKnob) {
  KnobControl* knob = AttachKnob();
  EXPECT_EQ(knob->GetWidgetRect(), kDriveBounds);
  EXPECT_EQ(knob->GetCenterX(), 224.f);
  EXPECT_EQ(knob->GetCenterY(), 400.f);
  EXPECT_EQ(knob->GetRadius(), 28.f);
  EXPECT_EQ(knob->GetCapRadius(), 14.f);
  EXPECT_EQ(knob->GetArcWidth(), 28.f * 0.2f);
  // "drive" is 50 x 18 right below the square, the value strip 15 high below it; all of it takes the mouse.
  EXPECT_EQ(knob->GetLabelRect(), (Rect{199, 428, 249, 446}));
  EXPECT_EQ(knob->GetValueRect(), (Rect{196, 446, 252, 461}));
  EXPECT_EQ(knob->GetRECT(), (Rect{196, 372, 252, 461}));
  EXPECT_EQ(knob->GetTargetRECT(), knob->GetRECT());
  EXPECT_DOUBLE_EQ(knob->GetValue(), 1.0 / 3.0); // 0 dB of -10..20, taken at attachment
}

// The widget is the largest square centred in the bounds. For 80 by 56 bounds it is the 56 square
// from 22 to 78. Empty bounds at (5, 5) give a 1 by 1 square around that point.
TEST_F(KnobTest, WidgetIsTheCentredSquare) {
  const struct {
    Rect bounds;
    Rect widget;
  } cases[] = {{{10, 20, 90, 76}, {22, 20, 78, 76}},
               {{0, 0, 56, 80}, {0, 12, 56, 68}},
               {{5, 5, 5, 5}, {4.5f, 4.5f, 5.5f, 5.5f}}};
  for (const auto& c : cases) {
    KnobControl knob(c.bounds, -1, nullptr, EditorStyle(), "", KnobAngles{}, nullptr, 4.0);
    EXPECT_EQ(knob.GetWidgetRect(), c.widget);
    EXPECT_EQ(knob.GetRECT(), c.widget); // the drawing rectangle shrinks to it until attachment
    EXPECT_EQ(knob.GetTargetRECT(), c.bounds);
  }
}

// Zero, negative, infinite and NaN gearing are all rejected by the constructor itself.
TEST_F(KnobTest, GearingMustBeAFiniteNumberAboveZero) {
  for (const double gearing : {0.0, -4.0, std::numeric_limits<double>::infinity(), std::nan("")})
    EXPECT_THROW(KnobControl(kDriveBounds, -1, nullptr, EditorStyle(), "", KnobAngles{}, nullptr, gearing),
                 std::invalid_argument)
        << gearing;
}

struct ArcCase {
  double value;
  float pointerAngle;
  bool valueArc;
};

TEST_F(KnobTest, ValueSetsThePointerAngleAndTheValueArc) {
  // The pointer angle is 225 + value × 270, so 0.25 gives 292.5 and 0.5 gives 360. At 0 the arc
  // would have no length and is left out, which leaves four strokes.
  const ArcCase cases[] = {{0.0, 225.f, false}, {0.5, 360.f, true}, {1.0, 495.f, true}, {0.25, 292.5f, true}};
  KnobControl* knob = AttachKnob();
  for (const ArcCase& c : cases) {
    SCOPED_TRACE(c.value);
    knob->SetValue(c.value);
    EXPECT_FLOAT_EQ(knob->PointerAngle(), c.pointerAngle);
    const auto strokes = test::CallsOf(DrawOnly(*knob), DrawOp::PathStroke);
    // Track, [value arc], range outline, pointer, cap.
    ASSERT_EQ(strokes.size(), c.valueArc ? 5u : 4u);
    if (c.valueArc) {
      // The value arc is the stroke right after the track.
      const auto& arc = strokes[1].path.Elements().at(0);
      EXPECT_EQ(arc.verb, PathVerb::Arc);
      EXPECT_FLOAT_EQ(arc.radius, 28.f - 5.6f * 0.5f); // 25.2: the band from 22.4 to 28
      EXPECT_EQ(arc.startDegrees, 225.f);
      EXPECT_FLOAT_EQ(arc.endDegrees, c.pointerAngle);
      EXPECT_FLOAT_EQ(strokes[1].thickness, 28.f * 0.2f);
    }
    // The pointer is the stroke just before the cap.
    const auto& pointer = strokes[strokes.size() - 2].path.Elements();
    ASSERT_EQ(pointer.size(), 2u); // from the cap's rim (14) to the outer edge (28)
    const auto inner = iplug::igraphics::PointOnCircle(224, 400, 14, c.pointerAngle);
    const auto outer = iplug::igraphics::PointOnCircle(224, 400, 28, c.pointerAngle);
    EXPECT_FLOAT_EQ(pointer[0].x, inner.x);
    EXPECT_FLOAT_EQ(pointer[0].y, inner.y);
    EXPECT_FLOAT_EQ(pointer[1].x, outer.x);
    EXPECT_FLOAT_EQ(pointer[1].y, outer.y);
  }
  // The track: end ticks from 14 to 28 at both end angles and the ring at 22.4.
  knob->SetValue(0.5);
  const auto track = test::CallsOf(DrawOnly(*knob), DrawOp::PathStroke).front().path.Elements();
  ASSERT_EQ(track.size(), 6u);
  EXPECT_FLOAT_EQ(track[4].radius, 28.f - 5.6f);
  // Element 1 is the outer point of the first end tick, at 225 degrees on radius 28.
  EXPECT_FLOAT_EQ(track[1].x, iplug::igraphics::PointOnCircle(224, 400, 28, 225).x);
}

struct KnobScript {
  const char* name;
  double start;
  std::vector<MouseEvent> script;
  double value;
  bool pressed;
  bool textEntry;
};

// The knob's target is 89 high (56 widget + 18 label + 15 value), gearing 4.
TEST_F(KnobTest, MouseScripts) {
  // One pixel of vertical drag changes the value by 1 / (89 × 4) = 1/356, and dragging up raises
  // it.
  const double perPixel = 1.0 / 89.0 / 4.0;
  // The clamp case goes up 100 pixels from 0.99, stops at 1.0, then comes back 10 pixels, ending
  // at 1 - 10/356. This shows the clamp applies at each step, not to the summed movement. Each
  // wheel notch moves the value by 0.01. A double click leaves the knob pressed, the right button
  // leaves it unpressed and unchanged, and a press on the label does not press it.
  const KnobScript cases[] = {
      {"press without moving: only the pressed look", 0.5, {{Mouse::Down, 224, 400}}, 0.5, true, false},
      {"drag up 10", 0.5, {{Mouse::Down, 224, 400}, {Mouse::Move, 224, 390}}, 0.5 + 10 * perPixel, true, false},
      {"drag down 10, release",
       0.5,
       {{Mouse::Down, 224, 400}, {Mouse::Move, 224, 410}, {Mouse::Up, 224, 410}},
       0.5 - 10 * perPixel,
       false,
       false},
      {"past the top end and back: clamped at every step",
       0.99,
       {{Mouse::Down, 224, 400}, {Mouse::Move, 224, 300}, {Mouse::Move, 224, 310}},
       1.0 - 10 * perPixel,
       true,
       false},
      {"sideways only: no change", 0.5, {{Mouse::Down, 224, 400}, {Mouse::Move, 260, 400}}, 0.5, true, false},
      {"drag from the label: no change", 0.5, {{Mouse::Down, 224, 437}, {Mouse::Move, 224, 400}}, 0.5, false, false},
      {"wheel up one notch: 1 %", 0.3, {{Mouse::Wheel, 224, 400, {}, 1}}, 0.31, false, false},
      {"wheel down one notch", 0.3, {{Mouse::Wheel, 224, 400, {}, -1}}, 0.29, false, false},
      {"wheel three notches at once", 0.3, {{Mouse::Wheel, 224, 400, {}, 3}}, 0.33, false, false},
      {"wheel clamps at the top", 0.995, {{Mouse::Wheel, 224, 400, {}, 1}}, 1.0, false, false},
      {"wheel clamps at the bottom", 0.005, {{Mouse::Wheel, 224, 400, {}, -1}}, 0.0, false, false},
      {"wheel over the value text", 0.3, {{Mouse::Wheel, 224, 450, {}, 1}}, 0.31, false, false},
      {"click on the value text: a text entry, no press", 0.5, {{Mouse::Down, 224, 450}}, 0.5, false, true},
      {"Alt without a handler: a plain press", 0.5, {{Mouse::Down, 224, 400, test::kAlt}}, 0.5, true, false},
      {"double click: two presses",
       0.5,
       {{Mouse::Down, 224, 400}, {Mouse::Up, 224, 400}, {Mouse::DblClick, 224, 400}},
       0.5,
       true,
       false},
      {"right button: the framework's",
       0.5,
       {{Mouse::Down, 224, 400, test::kRightButton}, {Mouse::Move, 224, 380, test::kRightButton}},
       0.5,
       false,
       false},
  };
  for (const KnobScript& c : cases) {
    SCOPED_TRACE(c.name);
    graphics.RemoveAllControls();
    KnobControl* knob = AttachKnob();
    knob->SetValue(c.start);
    Play(c.script);
    // The tolerance covers floating-point rounding in the per-pixel steps.
    EXPECT_NEAR(knob->GetValue(), c.value, 1e-12);
    EXPECT_EQ(knob->IsPressed(), c.pressed);
    EXPECT_EQ(platform.IsTextEntryOpen(), c.textEntry);
  }
}

// A press without movement still sends a begin and an end to the host. The two-step drag gives
// four host events, with one begin and one end around both steps. The wheel makes three events of
// its own, among them a UI change.
TEST_F(KnobTest, EveryChangeReachesTheParameterAndTheHost) {
  KnobControl* knob = AttachKnob();
  Click(224, 400); // a press without movement: a gesture, but no value
  EXPECT_EQ(plugin.HostEvents(), (std::vector<std::string>{"host begin 0", "host end 0"}));
  plugin.events.clear();
  Play({{Mouse::Down, 224, 400}, {Mouse::Move, 224, 390}, {Mouse::Move, 224, 380}, {Mouse::Up, 224, 380}});
  EXPECT_DOUBLE_EQ(plugin.GetParam(test::kDrive)->GetNormalized(), knob->GetValue());
  const std::vector<std::string> host = plugin.HostEvents();
  ASSERT_EQ(host.size(), 4u); // one gesture around both drag steps
  EXPECT_EQ(host.front(), "host begin 0");
  EXPECT_EQ(host.back(), "host end 0");
  plugin.events.clear();
  Wheel(224, 400, 1); // a gesture of its own
  EXPECT_EQ(plugin.HostEvents().size(), 3u);
  EXPECT_NE(std::find(plugin.events.begin(), plugin.events.end(), "changeUI 0"), plugin.events.end());
}

// Alt-down runs the handler once over the knob, over the value text and over the label. The
// handler resets the value to the default 1/3, with no press and no text entry opened, even over
// the value text.
TEST_F(KnobTest, AltClickWithAHandlerRunsOnlyTheHandlerEvenOnTheValueText) {
  for (const float y : {400.f, 450.f, 437.f}) {
    graphics.RemoveAllControls();
    KnobControl* knob = AttachKnob();
    int resets = 0;
    knob->SetModifierClickHandler([&] {
      ++resets;
      knob->SetValueToDefault();
    });
    knob->SetValue(0.9);
    Down(224, y, test::kAlt);
    EXPECT_EQ(resets, 1) << y;
    EXPECT_DOUBLE_EQ(knob->GetValue(), 1.0 / 3.0);
    EXPECT_FALSE(knob->IsPressed());
    EXPECT_FALSE(platform.IsTextEntryOpen());
    Up(224, y);
  }
}

// The initial text is "0.00" because 1/3 is 0 dB. "-3 dB" is converted by the parameter to (-3 +
// 10) / 30 = 7/30 and reported to the host as three events. Text with no number leaves the value
// where it was.
TEST_F(KnobTest, TextEntryOfABoundKnobStartsWithTheNumberAndLeavesTheConversionToTheParameter) {
  KnobControl* knob = AttachKnob();
  Click(224, 450);
  ASSERT_TRUE(platform.IsTextEntryOpen());
  EXPECT_EQ(platform.LastTextEntry().initialText, "0.00"); // the display text at two decimals, no unit
  EXPECT_EQ(platform.LastTextEntry().bounds, knob->GetValueRect());
  EXPECT_EQ(platform.LastTextEntry().style, knob->GetStyle().valueText);
  plugin.events.clear();
  platform.Type("-3 dB");
  EXPECT_DOUBLE_EQ(knob->GetValue(), 7.0 / 30.0);
  EXPECT_DOUBLE_EQ(plugin.GetParam(test::kDrive)->Value(), -3.0);
  EXPECT_EQ(plugin.HostEvents().size(), 3u);
  Click(224, 450);
  platform.Type("nonsense"); // the parameter finds no number: nothing changes
  EXPECT_DOUBLE_EQ(knob->GetValue(), 7.0 / 30.0);
}

struct TypedCase {
  const char* text;
  double value;
};

TEST_F(KnobTest, TextEntryOfAnUnboundKnobParsesTheLeadingNumber) {
  // The leading number is taken and clamped to 0..1, so "2" gives 1 and "-1" gives 0. Text with no
  // number, the empty string, "1e999" and "nan" all keep 0.6, while "inf" clamps to 1. With a
  // converter, typing 40 gives 40 / 100 = 0.4.
  const TypedCase cases[] = {
      {"0.25", 0.25}, {"  0.75", 0.75}, {"0.5 and letters", 0.5}, {"2", 1.0},   {"-1", 0.0},
      {"abc", 0.6},   {"", 0.6},        {"1e999", 0.6},           {"nan", 0.6}, {"inf", 1.0},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(c.text);
    graphics.RemoveAllControls();
    KnobControl* knob = AttachKnob(-1);
    knob->SetValueText("typed");
    knob->SetValue(0.6);
    Click(224, 450);
    EXPECT_EQ(platform.LastTextEntry().initialText, "typed");
    platform.Type(c.text);
    EXPECT_DOUBLE_EQ(knob->GetValue(), c.value);
  }
  graphics.RemoveAllControls();
  KnobControl* percent = AttachKnob(-1, kDriveBounds, [](double typed) { return typed / 100.0; });
  Click(224, 450);
  platform.Type("40");
  EXPECT_DOUBLE_EQ(percent->GetValue(), 0.4);
}

struct HoverCase {
  const char* name;
  float x;
  float y;
  bool hover;
  MouseCursor cursor;
};

TEST_F(KnobTest, HoverAndCursors) {
  const HoverCase cases[] = {
      {"over the knob", 224, 400, true, MouseCursor::Arrow},
      {"over the value text", 224, 450, false, MouseCursor::IBeam},
      {"over the label", 224, 437, false, MouseCursor::Arrow},
      {"back over the knob", 210, 380, true, MouseCursor::Arrow},
      {"away", 600, 100, false, MouseCursor::Arrow},
  };
  KnobControl* knob = AttachKnob();
  // The cursor is set to Hand before every move, so each result shows what the move sets. Only the
  // widget square counts as hover. The value text shows an I-beam, and the label or anywhere away
  // shows the arrow.
  for (const HoverCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform.SetCursor(MouseCursor::Hand);
    Move(c.x, c.y);
    EXPECT_EQ(knob->GetMouseIsOver(), c.hover);
    EXPECT_EQ(platform.Cursor(), c.cursor);
  }
}

struct KnobLook {
  const char* name;
  bool hover;
  bool pressed;
  bool disabled;
  std::vector<std::string> calls;
};

TEST_F(KnobTest, DrawStates) {
  const ThemeColors theme = DistinctTheme();
  // The four ring strokes come first in every state. Hovering and pressing each add a radial fill
  // before the pointer stroke, and the disabled look appends " *0.5" to every call.
  const std::vector<std::string> rings = {"PathStroke solid 3 w1", "PathStroke solid 7 w5.6", "PathStroke solid 1 w1",
                                          "PathStroke solid 1 w1"};
  const auto with = [&](const std::vector<std::string>& tail, const char* suffix = "") {
    std::vector<std::string> all;
    all.reserve(rings.size() + tail.size());
    for (const std::string& r : rings)
      all.push_back(r + suffix);
    for (const std::string& t : tail)
      all.push_back(t + suffix);
    return all;
  };
  const KnobLook cases[] = {
      {"idle", false, false, false, with({"PathStroke solid 1 w1.5", "DrawText 'drive' 13", "DrawText '5.00 dB' 13"})},
      {"hovered", true, false, false,
       with({"PathFill radial 9>0", "PathStroke solid 1 w1.5", "DrawText 'drive' 13", "DrawText '5.00 dB' 13"})},
      {"pressed", false, true, false,
       with({"PathFill radial 10>0", "PathStroke solid 1 w1.5", "DrawText 'drive' 13", "DrawText '5.00 dB' 13"})},
      {"disabled: half the weight", false, false, true,
       with({"PathStroke solid 1 w1.5", "DrawText 'drive' 13", "DrawText '5.00 dB' 13"}, " *0.5")},
  };
  for (const KnobLook& c : cases) {
    SCOPED_TRACE(c.name);
    graphics.RemoveAllControls();
    KnobControl* knob = AttachKnob();
    knob->SetThemeColors(theme);
    if (c.pressed)
      Down(224, 400);
    knob->SetValue(0.5);
    // The parameter is set as well, so the value text reads 5.00 dB: half of the -10..20 range is
    // 5.
    plugin.GetParam(test::kDrive)->SetNormalized(0.5);
    knob->SetMouseIsOver(c.hover);
    knob->SetDisabled(c.disabled);
    EXPECT_EQ(Describe(DrawOnly(*knob), theme), c.calls);
    EXPECT_EQ(knob->GetBlend()->mWeight, 1.f); // the halving lasts only for the draw
  }
}

TEST_F(KnobTest, ThemeChangeRebuildsTheCapGradients) {
  KnobControl* knob = AttachKnob();
  knob->SetMouseIsOver(true);
  for (const ThemeColors& theme : {DistinctTheme(0), DistinctTheme(1)}) {
    knob->SetThemeColors(theme);
    const auto fills = test::CallsOf(DrawOnly(*knob), DrawOp::PathFill);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(Describe(fills[0], theme), "PathFill radial 9>0");
    // The cap's fill covers centre ± 14, from 210 to 238, while the gradient's radius is 28.
    EXPECT_EQ(fills[0].pattern.mRadius, 28.f); // the cap (14) shows the half-way mix at its rim
    EXPECT_EQ(fills[0].bounds, (Rect{210, 386, 238, 414}));
  }
}

} // namespace
} // namespace tes::control
