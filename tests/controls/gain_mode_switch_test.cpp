/*
 * Tests GainModeSwitch through the shared control fixture. It checks the track and knob rectangles
 * for several bounds and the label and value strip below the track. It plays mouse scripts that
 * toggle the value and count calls of the action, and checks that SetValue moves the knob without
 * the action or a redraw. It also compares the draw calls for the idle and veiled looks under two
 * themes. Tests that build several switches call RemoveAllControls first, so only the newest one
 * receives the played events.
 */
#include "control_test_fixture.h"

#include "controls/gain_mode_switch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tes::control {
namespace {

using test::ControlTest;
using test::Describe;
using test::DistinctTheme;
using test::Mouse;
using test::MouseEvent;

// The switch's bounds in the editor: 56 wide and 16 high, so the first track case keeps them
// unchanged as the track.
constexpr Rect kLayoutBounds{340, 392, 396, 408};

using GainModeSwitchTest = ControlTest;

struct TrackCase {
  Rect bounds;
  Rect track;
  Rect off;
  Rect on;
};

// Each knob is 27 wide and half a pixel inside the track at one end. In the first case the track
// runs 340..396, the off knob 340.5..367.5 and the on knob 368.5..395.5. A new switch is at 0, so
// GetKnobRect equals the off knob. In the last case the track is 1 wide and centred on 10.25,
// while the knobs stay 27 wide.
TEST_F(GainModeSwitchTest, TrackAndKnobRectangles) {
  const TrackCase cases[] = {
      {kLayoutBounds, kLayoutBounds, {340.5f, 392.5f, 367.5f, 407.5f}, {368.5f, 392.5f, 395.5f, 407.5f}},
      // Always 16 high, centred vertically; as wide as the bounds.
      {{0, 0, 100, 40}, {0, 12, 100, 28}, {0.5f, 12.5f, 27.5f, 27.5f}, {72.5f, 12.5f, 99.5f, 27.5f}},
      // Narrower than 1: a track 1 wide; the knobs reach outside it.
      {{10, 0, 10.5f, 16}, {9.75f, 0, 10.75f, 16}, {10.25f, 0.5f, 37.25f, 15.5f}, {-16.75f, 0.5f, 10.25f, 15.5f}},
  };
  for (const TrackCase& c : cases) {
    GainModeSwitch gainMode(c.bounds, nullptr, "gain mode");
    EXPECT_EQ(gainMode.GetWidgetRect(), c.track);
    EXPECT_EQ(gainMode.GetOffKnobRect(), c.off);
    EXPECT_EQ(gainMode.GetOnKnobRect(), c.on);
    EXPECT_EQ(gainMode.GetKnobRect(), c.off);
  }
}

// The control's rectangle widens to 90, centred on the track's middle at 368 (323..413). The label
// starts at 428, which is 20 below the track's bottom at 408, and the value strip below it is 15
// high. The target stays the layout bounds, so only the track takes the mouse.
TEST_F(GainModeSwitchTest, LabelTwentyBelowTheTrackAndValueStripBelowTheLabel) {
  auto* gainMode = Attach<GainModeSwitch>(kLayoutBounds, nullptr, "gain mode"); // 90 x 18
  EXPECT_EQ(gainMode->GetLabelRect(), (Rect{323, 428, 413, 446}));
  EXPECT_EQ(gainMode->GetValueRect(), (Rect{323, 446, 413, 461}));
  EXPECT_EQ(gainMode->GetRECT(), (Rect{323, 392, 413, 461}));
  EXPECT_EQ(gainMode->GetTargetRECT(), kLayoutBounds);
}

struct GainModeScript {
  const char* name;
  std::vector<MouseEvent> script;
  double value;
  int actions;
};

TEST_F(GainModeSwitchTest, MouseScripts) {
  const GainModeScript cases[] = {
      {"a click turns it on", {{Mouse::Down, 350, 400}, {Mouse::Up, 350, 400}}, 1.0, 1},
      {"two clicks back off",
       {{Mouse::Down, 350, 400}, {Mouse::Up, 350, 400}, {Mouse::Down, 390, 400}, {Mouse::Up, 390, 400}},
       0.0,
       2},
      {"a double click toggles twice",
       {{Mouse::Down, 350, 400}, {Mouse::Up, 350, 400}, {Mouse::DblClick, 350, 400}, {Mouse::Up, 350, 400}},
       0.0,
       2},
      {"any button", {{Mouse::Down, 350, 400, test::kRightButton}}, 1.0, 1},
      {"the label does not react", {{Mouse::Down, 368, 437}, {Mouse::Up, 368, 437}}, 0.0, 0},
      {"nor the value text", {{Mouse::Down, 368, 450}, {Mouse::Up, 368, 450}}, 0.0, 0},
  };
  // The label at y 437 and the value text at y 450 lie outside the target, so those scripts change
  // nothing. In the double-click case the down turns the switch on and the double click turns it
  // off again: value 0, two actions.
  for (const GainModeScript& c : cases) {
    SCOPED_TRACE(c.name);
    graphics.RemoveAllControls();
    int actions = 0;
    auto* gainMode = Attach<GainModeSwitch>(
        kLayoutBounds, [&](IControl*) { ++actions; }, "gain mode");
    Play(c.script);
    EXPECT_EQ(gainMode->GetValue(), c.value);
    // The drawn knob follows the value after every script, whichever way the value was reached.
    EXPECT_EQ(gainMode->GetKnobRect(), c.value == 0.0 ? gainMode->GetOffKnobRect() : gainMode->GetOnKnobRect());
    EXPECT_EQ(actions, c.actions);
    EXPECT_TRUE(plugin.events.empty()); // bound to nothing: the host hears nothing
  }
}

TEST_F(GainModeSwitchTest, SetValueMovesTheKnobWithoutTheActionOrARedraw) {
  int actions = 0;
  auto* gainMode = Attach<GainModeSwitch>(
      kLayoutBounds, [&](IControl*) { ++actions; }, "gain mode");
  const struct {
    double value;
    bool on;
  } cases[] = {{1.0, true}, {0.0, false}, {0.5, true}, {-0.0, false}};
  // Any nonzero value counts as on, including 0.5, and -0.0 compares equal to 0 so it counts as
  // off. IsDirty stays false after ClearDirty, so SetValue asks for no redraw.
  for (const auto& c : cases) {
    gainMode->ClearDirty();
    gainMode->SetValue(c.value);
    EXPECT_EQ(gainMode->GetKnobRect(), c.on ? gainMode->GetOnKnobRect() : gainMode->GetOffKnobRect()) << c.value;
    EXPECT_FALSE(gainMode->IsDirty());
  }
  EXPECT_EQ(actions, 0);
}

TEST_F(GainModeSwitchTest, DrawStatesAndThemeChange) {
  const std::vector<std::string> idle = {"DrawRoundRect solid 2 w1", "PathFill solid 7", "DrawText 'gain mode' 13",
                                         "DrawText 'compensate' 13"};
  // Hovering or pressing adds one fill, drawn after the knob and before the texts.
  std::vector<std::string> veiled = idle;
  veiled.insert(veiled.begin() + 2, "PathFill solid 0@63");
  for (const ThemeColors& theme : {DistinctTheme(0), DistinctTheme(1)}) {
    graphics.RemoveAllControls();
    auto* gainMode = Attach<GainModeSwitch>(kLayoutBounds, nullptr, "gain mode");
    gainMode->SetThemeColors(theme);
    gainMode->SetValueText("compensate");
    EXPECT_EQ(Describe(DrawOnly(*gainMode), theme), idle);
    // The knob fill's bounds show which knob is drawn: off before the press, on after it.
    EXPECT_EQ(DrawOnly(*gainMode).at(1).bounds, gainMode->GetOffKnobRect());
    Move(350, 400); // hovered
    EXPECT_EQ(Describe(DrawOnly(*gainMode), theme), veiled);
    Down(350, 400); // hovered and pressed, and on now
    EXPECT_EQ(Describe(DrawOnly(*gainMode), theme), veiled);
    EXPECT_EQ(DrawOnly(*gainMode).at(1).bounds, gainMode->GetOnKnobRect());
    gainMode->SetMouseIsOver(false); // pressed only
    EXPECT_EQ(Describe(DrawOnly(*gainMode), theme), veiled);
    Up(350, 400);
    // The mouse is released over the track, so hover has to be cleared by hand before the idle
    // look can come back.
    gainMode->SetMouseIsOver(false);
    EXPECT_EQ(Describe(DrawOnly(*gainMode), theme), idle);
  }
}

} // namespace
} // namespace tes::control
