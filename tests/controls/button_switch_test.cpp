/*
 * Checks the button and switch controls through the shared control fixture, which attaches
 * controls to a recording graphics context and a test plug-in, plays mouse scripts and captures
 * draw calls. Each test builds fresh controls and compares layout rectangles, values, action
 * counts, host events or described draw calls against fixed expectations. Button and switch share
 * most behaviour, so several tests loop over both and expect the same results. They differ in
 * where the label goes, in what a bound switch does on each click, and in how each control paints
 * its states.
 */
#include "control_test_fixture.h"

#include "controls/button_control.h"
#include "controls/switch_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tes::control {
namespace {

using test::ControlTest;
using test::Describe;
using test::DistinctTheme;
using test::DrawOp;
using test::Mouse;
using test::MouseEvent;

using ButtonSwitchTest = ControlTest;

// One layout case: the control's bounds and the square widget expected inside them.
struct SquareCase {
  Rect bounds;
  Rect widget;
};

TEST_F(ButtonSwitchTest, WidgetIsTheLargestCentredSquareAndTheGradientsReachTwiceItsRadius) {
  // The widget's side is the smaller of width and height, centred along the longer axis. A 40 x 28
  // control gets a 28 square at x = (40 - 28) / 2 = 6, and a 20 x 50 one gets a square at y = 15.
  // The last case shows a floor of 1: a 0.5 square grows to 1, still centred on 0.25.
  const SquareCase cases[] = {
      {{146, 386, 174, 414}, {146, 386, 174, 414}},
      {{0, 0, 40, 28}, {6, 0, 34, 28}},
      {{0, 0, 20, 50}, {0, 15, 20, 35}},
      {{0, 0, 0.5f, 0.5f}, {-0.25f, -0.25f, 0.75f, 0.75f}}, // at least 1 wide
  };
  for (const SquareCase& c : cases) {
    // Traces only the right edge, which differs in every case.
    SCOPED_TRACE(c.bounds.R);
    // Clears the previous case's controls so each pair is laid out alone.
    graphics.RemoveAllControls();
    // Both controls get the same bounds with no action and no label, so only the widget rule
    // shapes them.
    auto* button = Attach<ButtonControl>(c.bounds, nullptr, "");
    auto* aSwitch = Attach<SwitchControl>(c.bounds, nullptr, "");
    for (ControlBase* control : {static_cast<ControlBase*>(button), static_cast<ControlBase*>(aSwitch)}) {
      EXPECT_EQ(control->GetWidgetRect(), c.widget);
      // Hovering adds the hover gradient as the last fill, the one examined below.
      control->SetMouseIsOver(true);
      const auto calls = DrawOnly(*control);
      const auto fills = test::CallsOf(calls, DrawOp::PathFill);
      ASSERT_FALSE(fills.empty());
      const auto& gradient = fills.back().pattern; // the hover gradient
      // The gradient is centred on the widget with a radius equal to the widget's full width,
      // twice the circle's radius. For the 28 square at 146, 386 that is centre 160, 400 and
      // radius 28.
      EXPECT_FLOAT_EQ(gradient.mX1, c.widget.MW());
      EXPECT_FLOAT_EQ(gradient.mY1, c.widget.MH());
      EXPECT_FLOAT_EQ(gradient.mRadius, c.widget.W());
      EXPECT_EQ(fills.back().bounds, c.widget); // the circle fills the square
    }
  }
}

TEST_F(ButtonSwitchTest, ButtonLabelGoesBelowAndSwitchLabelToTheRight) {
  // "bypass" measures 60 x 18, "store default" 130 x 18.
  auto* button = Attach<ButtonControl>(Rect{146, 386, 174, 414}, nullptr, "bypass");
  // The 28-wide widget centred at x 160 puts the 60-wide label at 130..190, starting at 414 + 14 =
  // 428 and 18 high. The value strip takes the label's width and runs 15 units below it.
  EXPECT_EQ(button->GetLabelRect(), (Rect{130, 428, 190, 446}));  // 14 below, centred
  EXPECT_EQ(button->GetValueRect(), (Rect{130, 446, 190, 461}));  // 15-high strip below the label
  EXPECT_EQ(button->GetRECT(), (Rect{130, 386, 190, 461}));       // drawing rectangle holds all three
  EXPECT_EQ(button->GetTargetRECT(), (Rect{146, 386, 174, 414})); // the mouse only on the bounds
  // The switch widget is centred at y 416, so the 130 x 18 label starts at 590 + 14 = 604 and
  // spans 407..425. The drawing rectangle then runs from the widget's left edge to the label's
  // end, 562..734.
  auto* aSwitch = Attach<SwitchControl>(Rect{562, 402, 590, 430}, nullptr, "store default");
  EXPECT_EQ(aSwitch->GetLabelRect(), (Rect{604, 407, 734, 425})); // 14 to the right, centred
  EXPECT_EQ(aSwitch->GetValueRect(), (Rect{562, 402, 590, 430})); // the value is the widget itself
  EXPECT_EQ(aSwitch->GetRECT(), (Rect{562, 402, 734, 430}));
  EXPECT_EQ(aSwitch->GetNumStates(), 1);
}

// One toggle case: the start value, the mouse script, the expected final value and the number of
// action calls.
struct ToggleCase {
  const char* name;
  double start;
  std::vector<MouseEvent> script;
  double value;
  int actions;
};

TEST_F(ButtonSwitchTest, ButtonAndUnboundSwitchToggleOnEveryMouseDown) {
  const float x = 160.f, y = 400.f;
  // Every click lands on the widget's centre (160, 400) of bounds 146..174 by 386..414. The y of
  // 430 in the last case lies below them.
  const ToggleCase cases[] = {
      {"one click", 0.0, {{Mouse::Down, x, y}, {Mouse::Up, x, y}}, 1.0, 1},
      {"two clicks", 0.0, {{Mouse::Down, x, y}, {Mouse::Up, x, y}, {Mouse::Down, x, y}, {Mouse::Up, x, y}}, 0.0, 2},
      {"a double click counts twice",
       0.0,
       {{Mouse::Down, x, y}, {Mouse::Up, x, y}, {Mouse::DblClick, x, y}, {Mouse::Up, x, y}},
       0.0,
       2},
      {"a value set by the owner other than 0 is on", 0.5, {{Mouse::Down, x, y}, {Mouse::Up, x, y}}, 0.0, 1},
      {"any button and modifier", 0.0, {{Mouse::Down, x, y, test::kRightButton}}, 1.0, 1},
      {"outside the bounds: nothing", 0.0, {{Mouse::Down, 160, 430}, {Mouse::Up, 160, 430}}, 0.0, 0},
  };
  for (const ToggleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Kind 0 is the button and kind 1 the switch; both must give the same outcome in every case.
    for (int kind = 0; kind < 2; ++kind) {
      graphics.RemoveAllControls();
      int actions = 0;
      // The action only counts its calls, so a press outside the bounds leaves the count at 0.
      const auto count = [&actions](IControl*) { ++actions; };
      ControlBase* control =
          kind == 0 ? static_cast<ControlBase*>(Attach<ButtonControl>(Rect{146, 386, 174, 414}, count, "bypass"))
                    : Attach<SwitchControl>(Rect{146, 386, 174, 414}, count, "store");
      control->SetValue(c.start);
      // Each Down or DblClick toggles once, so two clicks, or a click and a double click, end back
      // at 0 with two actions.
      Play(c.script);
      EXPECT_EQ(control->GetValue(), c.value) << kind;
      EXPECT_EQ(actions, c.actions) << kind;
      EXPECT_TRUE(plugin.events.empty()); // bound to nothing: the host hears nothing
    }
  }
}

TEST_F(ButtonSwitchTest, PressedLastsFromMouseDownToMouseUp) {
  auto* button = Attach<ButtonControl>(Rect{146, 386, 174, 414}, nullptr, "bypass");
  Down(160, 400);
  EXPECT_TRUE(button->IsPressed());
  Move(300, 300); // a drag does not release it
  EXPECT_TRUE(button->IsPressed());
  Up(300, 300);
  EXPECT_FALSE(button->IsPressed());
}

// One stepping case: the parameter's state count and the normalized values expected after each
// click, starting from 0.
struct StepCase {
  int states; // of the bound parameter: max - min + 1
  std::vector<double> values;
};

// Bound to a parameter of range 0..n-1, the switch steps through n states and wraps. The last state is
// reached exactly, whatever n.
TEST_F(ButtonSwitchTest, BoundSwitchStepsThroughEveryStateAndWraps) {
  const StepCase cases[] = {
      {2, {1.0, 0.0, 1.0}},
      {3, {0.5, 1.0, 0.0, 0.5}},
      {5, {0.25, 0.5, 0.75, 1.0, 0.0}},
      {10, {1 / 9.0, 2 / 9.0, 3 / 9.0, 4 / 9.0, 5 / 9.0, 6 / 9.0, 7 / 9.0, 8 / 9.0, 1.0, 0.0}},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.states);
    graphics.RemoveAllControls();
    // Redefines the parameter as the integer range 0..n-1 in steps of 1, so each click adds
    // 1/(n-1). For n = 3 that gives 0.5, then 1.0, then a wrap to 0.
    plugin.GetParam(test::kSaturate)->Define("states", 0.0, 0.0, c.states - 1.0, 1.0);
    auto* aSwitch = Attach<SwitchControl>(Rect{0, 0, 28, 28}, nullptr, "", test::kSaturate);
    EXPECT_EQ(aSwitch->GetNumStates(), c.states);
    // n clicks make one full cycle: n - 1 of them reach 1.0 and the last wraps to 0.
    for (const double expected : c.values) {
      Click(14, 14);
      EXPECT_DOUBLE_EQ(aSwitch->GetValue(), expected);
      // The parameter follows, as a whole state.
      EXPECT_DOUBLE_EQ(plugin.GetParam(test::kSaturate)->Value(), expected * (c.states - 1));
    }
  }
}

TEST_F(ButtonSwitchTest, BoundSwitchTellsTheHostInsideOneGesturePerClick) {
  // With the range 0..2, one click moves to normalized 0.5. The host hears begin, perform and end
  // for the parameter's index, all within that one click.
  plugin.GetParam(test::kSaturate)->Define("states", 0.0, 0.0, 2.0, 1.0);
  Attach<SwitchControl>(Rect{0, 0, 28, 28}, nullptr, "", test::kSaturate);
  Click(14, 14);
  EXPECT_EQ(plugin.HostEvents(), (std::vector<std::string>{"host begin 5", "host perform 5 0.500000", "host end 5"}));
  plugin.events.clear();
  Click(14, 14, test::kRightButton); // the framework's parameter menu takes right clicks
  EXPECT_TRUE(plugin.events.empty());
}

// One drawing case: value, hover and press state, and the described calls expected from the button
// and from the switch.
struct LookCase {
  const char* name;
  double value;
  bool hover;
  bool pressed;
  std::vector<std::string> button;
  std::vector<std::string> aSwitch;
};

TEST_F(ButtonSwitchTest, DrawStates) {
  const ThemeColors theme = DistinctTheme();
  const std::string label = "DrawText 'go' 13";
  const std::string value = "DrawText '\xEF\x83\x87' 13"; // the switch's icon
  const std::string stroke = "PathStroke solid 1 w1";
  const std::string face = "PathFill solid 0";
  // The switch always paints a solid face first and its value icon last; the button draws no value
  // text. Both controls show hover and press with their own radial fills. An on button keeps its
  // on-gradient and adds a veil when hovered, while an on switch looks like an off one. A value of
  // 0.5 draws as neither state.
  const LookCase cases[] = {
      {"idle, off", 0.0, false, false, {stroke, label}, {face, stroke, label, value}},
      {"hovered, off",
       0.0,
       true,
       false,
       {"PathFill radial 9>0", stroke, label},
       {face, "PathFill radial 9>0", stroke, label, value}},
      {"idle, on", 1.0, false, false, {"PathFill radial 7>0", stroke, label}, {face, stroke, label, value}},
      {"hovered, on: a veil over the on-gradient",
       1.0,
       true,
       false,
       {"PathFill radial 7>0", "PathFill solid 0@63", stroke, label},
       {face, "PathFill radial 9>0", stroke, label, value}},
      {"pressed, off",
       0.0,
       true,
       true,
       {"PathFill radial 10>0", stroke, label},
       {face, "PathFill radial 10>0", stroke, label, value}},
      {"pressed, on",
       1.0,
       false,
       true,
       {"PathFill radial 10>0", stroke, label},
       {face, "PathFill radial 10>0", stroke, label, value}},
      {"between states: neither on nor off", 0.5, false, false, {stroke, label}, {face, stroke, label, value}},
  };
  for (const LookCase& c : cases) {
    SCOPED_TRACE(c.name);
    graphics.RemoveAllControls();
    auto* button = Attach<ButtonControl>(Rect{100, 100, 128, 128}, nullptr, "go");
    auto* aSwitch = Attach<SwitchControl>(Rect{200, 100, 228, 128}, nullptr, "go");
    aSwitch->SetValueText("\xEF\x83\x87");
    for (ControlBase* control : {static_cast<ControlBase*>(button), static_cast<ControlBase*>(aSwitch)}) {
      control->SetThemeColors(theme);
      // The press goes first because Down toggles the value. SetValue and SetMouseIsOver then set
      // the case's state whatever the press changed.
      if (c.pressed) {
        const Rect& w = control->GetWidgetRect();
        Down(w.MW(), w.MH());
      }
      control->SetValue(c.value);
      control->SetMouseIsOver(c.hover);
    }
    EXPECT_EQ(Describe(DrawOnly(*button), theme), c.button);
    EXPECT_EQ(Describe(DrawOnly(*aSwitch), theme), c.aSwitch);
  }
}

TEST_F(ButtonSwitchTest, ThemeChangeRebuildsTheGradientsFromTheNewPalette) {
  auto* button = Attach<ButtonControl>(Rect{100, 100, 128, 128}, nullptr, "go");
  auto* aSwitch = Attach<SwitchControl>(Rect{200, 100, 228, 128}, nullptr, "go");
  // The same described calls are expected under two different palettes. Describe takes the current
  // theme, so a gradient still built from the old palette would no longer match.
  for (const ThemeColors& theme : {DistinctTheme(0), DistinctTheme(1)}) {
    button->SetThemeColors(theme);
    aSwitch->SetThemeColors(theme);
    button->SetValue(1.0);
    EXPECT_EQ(Describe(DrawOnly(*button), theme).front(), "PathFill radial 7>0");
    button->SetValue(0.0);
    button->SetMouseIsOver(true);
    EXPECT_EQ(Describe(DrawOnly(*button), theme).front(), "PathFill radial 9>0");
    // (214, 114) is the switch's widget centre. The press makes its second call, the one after the
    // face, the pressed gradient. Up releases it before the next theme.
    Down(214, 114);
    EXPECT_EQ(Describe(DrawOnly(*aSwitch), theme).at(1), "PathFill radial 10>0");
    Up(214, 114);
  }
}

} // namespace
} // namespace tes::control
