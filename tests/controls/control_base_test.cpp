/*
 * Exercises the shared control base through a minimal subclass. It covers placing the label and
 * value boxes around the widget, the value text taken from a bound parameter or from the owner,
 * label drawing, theme recolouring, the fade state machine run by the fixture's clock and frames,
 * mouse-up handling, disabling and the Alt-click handler. Most tests run a table of cases in a
 * loop and build a new probe for each case. The fade tests step through scripts of actions and
 * frames at set times, checking the weight, fade state and hidden flag after every step.
 */
#include "control_test_fixture.h"

#include "controls/control_base.h"

#include <gtest/gtest.h>

namespace tes::control {
namespace {

using iplug::igraphics::Blend;
using iplug::igraphics::BlendMode;
using test::CallsOf;
using test::ControlTest;
using test::DrawCall;
using test::DrawOp;

// The smallest complete control: draws its label and value, presses on mouse-down, runs the Alt-click
// handler first when there is one.
class Probe : public ControlBase {
public:
  using ControlBase::ControlBase;

  // Counts OnThemeChanged calls, so a test can check that the base tells the subclass once per
  // theme change.
  int themeChanges = 0;
  // Counts mouse-downs that took the plain path, those the Alt-click handler did not take.
  int plainDowns = 0;

  void OnThemeChanged() override { ++themeChanges; }
  // RunModifierClick must come first: when it handles the click, the count and the press are
  // skipped.
  void OnMouseDown(float, float, const MouseModifiers& mod) override {
    if (RunModifierClick(mod))
      return;
    ++plainDowns;
    pressed = true;
    // The false argument asks for a redraw without running the control's action, as a real control
    // does when pressed.
    SetDirty(false);
  }
  void Draw(IGraphics& g) override {
    DrawLabel(g);
    DrawValue(g);
  }
};

// Clears showLabel so the placement test can see PlaceLabel switch it back on.
ControlStyle StyleWith(int labelPosition, int valuePosition, int valueAnchor) {
  ControlStyle style = kButtonStyle; // 18-point label, 15-point value, gap 14
  style.labelPosition = labelPosition;
  style.valuePosition = valuePosition;
  style.valueAnchor = valueAnchor;
  style.showLabel = false;
  return style;
}

using ControlBaseTest = ControlTest;

// A new probe's widget, drawing and target rectangles all equal its bounds, nothing is placed, and
// it sits fully faded in at weight 1.
TEST_F(ControlBaseTest, StartsWithItsBoundsAndNothingPlaced) {
  const Rect bounds{10.f, 20.f, 50.f, 40.f};
  Probe probe(bounds, 2, nullptr, kButtonStyle, "drive");
  EXPECT_EQ(probe.GetWidgetRect(), bounds);
  EXPECT_EQ(probe.GetRECT(), bounds);
  EXPECT_EQ(probe.GetTargetRECT(), bounds);
  EXPECT_TRUE(probe.GetLabelRect().Empty());
  EXPECT_TRUE(probe.GetValueRect().Empty());
  EXPECT_EQ(probe.GetLabel(), "drive");
  EXPECT_EQ(probe.GetValueText(), "");
  EXPECT_EQ(probe.GetParamIdx(), 2);
  EXPECT_EQ(probe.GetFadeState(), kFadedIn);
  EXPECT_EQ(probe.GetFadeMode(), kFadeAnimated);
  EXPECT_EQ(probe.GetSavedBlendWeight(), 1.f);
  EXPECT_EQ(probe.GetBlend()->mWeight, 1.f);
  EXPECT_FALSE(probe.IsPressed());
}

// One placement case: label and value positions, the value anchor, the label text, and the three
// rectangles expected afterwards.
struct PlacementCase {
  const char* name;
  int labelPosition;
  int valuePosition;
  int valueAnchor;
  const char* label;
  Rect labelRect;
  Rect valueRect;
  Rect drawingRect;
};

// Bounds {0, 0, 100, 20}; "four" measures 40 x 18 (box {-20, -9, 20, 9}); gap 14; value text 15 high.
TEST_F(ControlBaseTest, LabelAndValueBoxesArePlacedAroundTheWidget) {
  const PlacementCase cases[] = {
      {"below, value strip below the label",
       kPlaceBelow,
       kPlaceBelow,
       1,
       "four",
       {30, 34, 70, 52},
       {0, 52, 100, 67},
       {0, 0, 100, 67}},
      {"below, value strip above the label",
       kPlaceBelow,
       kPlaceAbove,
       1,
       "four",
       {30, 34, 70, 52},
       {0, 19, 100, 34},
       {0, 0, 100, 52}},
      {"left, value centred on the widget",
       kPlaceLeft,
       kPlaceCenter,
       0,
       "four",
       {-54, 1, -14, 19},
       {0, 0, 100, 20},
       {-54, 0, 100, 20}},
      {"above, value strip above the widget",
       kPlaceAbove,
       kPlaceAbove,
       0,
       "four",
       {30, -32, 70, -14},
       {0, -15, 100, 0},
       {0, -32, 100, 20}},
      {"right, value in the label box",
       kPlaceRight,
       kPlaceCenter,
       1,
       "four",
       {114, 1, 154, 19},
       {114, 1, 154, 19},
       {0, 0, 154, 20}},
      {"centre, value strip below the widget",
       kPlaceCenter,
       kPlaceBelow,
       0,
       "four",
       {30, 1, 70, 19},
       {0, 20, 100, 35},
       {0, 0, 100, 35}},
      {"unknown placement counts as below", 9, 9, 0, "four", {30, 34, 70, 52}, {0, 0, 100, 20}, {0, 0, 100, 52}},
      {"empty label: a point 14 below the widget",
       kPlaceBelow,
       kPlaceBelow,
       1,
       "",
       {50, 34, 50, 34},
       {0, 34, 100, 49},
       {0, 0, 100, 49}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    // PlaceLabel replaces the constructor's label. Unknown positions put the label below and leave
    // the value on the widget. An empty label becomes a zero-size box at 50, 34, and the strip
    // hangs from it.
    Probe probe({0.f, 0.f, 100.f, 20.f}, -1, nullptr, StyleWith(c.labelPosition, c.valuePosition, c.valueAnchor),
                "ignored");
    // The label is placed before the value because an anchor-1 value is measured from the label
    // box.
    probe.PlaceLabel(graphics, c.label);
    probe.PlaceValue(c.valuePosition, c.valueAnchor);
    EXPECT_EQ(probe.GetLabel(), c.label);
    EXPECT_TRUE(probe.GetStyle().showLabel);
    EXPECT_EQ(probe.GetLabelRect(), c.labelRect);
    EXPECT_EQ(probe.GetValueRect(), c.valueRect);
    EXPECT_EQ(probe.GetRECT(), c.drawingRect);
    // The mouse target stays the bounds whatever is placed; only the drawing rectangle grows to
    // take in the label and the value.
    EXPECT_EQ(probe.GetTargetRECT(), (Rect{0.f, 0.f, 100.f, 20.f}));
    EXPECT_EQ(probe.GetWidgetRect(), (Rect{0.f, 0.f, 100.f, 20.f}));
  }
}

TEST_F(ControlBaseTest, PlacingClearsHoverAndMarksDirty) {
  Probe* probe = Attach<Probe>(Rect{0.f, 0.f, 100.f, 20.f}, -1, nullptr, kButtonStyle, "four");
  // Hover is set and dirty cleared before each placement, so both effects are seen to come from
  // the placement itself.
  probe->SetMouseIsOver(true);
  probe->ClearDirty();
  probe->PlaceLabel(graphics, probe->GetLabel());
  EXPECT_FALSE(probe->GetMouseIsOver());
  EXPECT_TRUE(probe->IsDirty());
  probe->SetMouseIsOver(true);
  probe->ClearDirty();
  probe->PlaceValue(kPlaceBelow, 1);
  EXPECT_FALSE(probe->GetMouseIsOver());
  EXPECT_TRUE(probe->IsDirty());
}

struct ValueCase {
  const char* name;
  int paramIdx;
  const char* valueText;
  bool showValue;
  const char* drawn; // null: nothing drawn
};

TEST_F(ControlBaseTest, ValueIsTheParametersTextWithItsUnitOrTheOwnersText) {
  // Saturate is set away from its default so the rounding shows: 12.34 is drawn as 12.3 %.
  plugin.GetParam(test::kSaturate)->Set(12.34);
  // A bound parameter's text and unit win over the value text. The value text is used when the
  // probe is unbound or the index is beyond the plug-in's parameters. Nothing is drawn when that
  // text is empty or showValue is off.
  const ValueCase cases[] = {
      {"dB parameter at its default", test::kDrive, "ignored", true, "0.00 dB"},
      {"negative dB parameter", test::kThreshold, "", true, "-1.00 dB"},
      {"percent parameter, one decimal", test::kPreserve, "", true, "50.0 %"},
      {"percent parameter, rounded to its precision", test::kSaturate, "", true, "12.3 %"},
      {"unbound: the value text", -1, "compensate", true, "compensate"},
      {"unbound with an empty value text", -1, "", true, nullptr},
      {"index the plug-in does not hold: the value text", 17, "fallback", true, "fallback"},
      {"value not shown", test::kDrive, "x", false, nullptr},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    ControlStyle style = kButtonStyle;
    style.showValue = c.showValue;
    Probe* probe = Attach<Probe>(Rect{0.f, 0.f, 100.f, 20.f}, c.paramIdx, nullptr, style, "");
    // Below with anchor 0 puts the strip at {0, 20, 100, 35}, under the widget, where the text is
    // expected centred.
    probe->PlaceValue(kPlaceBelow, 0);
    probe->SetValueText(c.valueText);
    const auto texts = CallsOf(DrawOnly(*probe), DrawOp::DrawText);
    if (!c.drawn) {
      EXPECT_TRUE(texts.empty());
      continue;
    }
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, c.drawn);
    EXPECT_EQ(texts[0].font, "Abel-Regular");
    EXPECT_EQ(texts[0].size, 15.f);
    // Centred in the strip {0, 20, 100, 35}.
    const float width = test::FixedTextWidth({}, c.drawn);
    // The text box spans centre 50 minus and plus half the fixed-width measure, over the strip's
    // full height.
    EXPECT_EQ(texts[0].bounds, (Rect{50.f - width / 2.f, 20.f, 50.f + width / 2.f, 35.f}));
  }
}

TEST_F(ControlBaseTest, ValueFollowsTheParameterAtEveryDraw) {
  Probe* probe = Attach<Probe>(Rect{0.f, 0.f, 100.f, 20.f}, test::kThreshold, nullptr, kButtonStyle, "");
  probe->PlaceValue(kPlaceBelow, 0);
  // Only the parameter changes between the two draws, yet the drawn text follows it each time.
  plugin.GetParam(test::kThreshold)->Set(-12.5);
  EXPECT_EQ(CallsOf(DrawOnly(*probe), DrawOp::DrawText).at(0).text, "-12.50 dB");
  plugin.GetParam(test::kThreshold)->Set(0.0);
  EXPECT_EQ(CallsOf(DrawOnly(*probe), DrawOp::DrawText).at(0).text, "0.00 dB");
}

TEST_F(ControlBaseTest, LabelIsDrawnOnlyWithHeightTextAndShowFlag) {
  Probe* probe = Attach<Probe>(Rect{0.f, 0.f, 100.f, 20.f}, -1, nullptr, kButtonStyle, "four");
  EXPECT_TRUE(DrawOnly(*probe).empty()); // not placed yet: no height
  probe->PlaceLabel(graphics, "four");
  auto texts = CallsOf(DrawOnly(*probe), DrawOp::DrawText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "four");
  // The 40 x 18 box is centred at x 50 and starts 14 below the 20-high widget.
  EXPECT_EQ(texts[0].bounds, (Rect{30.f, 34.f, 70.f, 52.f}));
  EXPECT_EQ(texts[0].size, 18.f);
  EXPECT_EQ(texts[0].color, kButtonStyle.labelText.mFGColor);
  probe->SetLabelText(""); // no re-layout, but nothing to draw
  EXPECT_TRUE(DrawOnly(*probe).empty());
}

TEST_F(ControlBaseTest, SetValueTextAndSetLabelTextNeitherRedrawNorRelayOut) {
  Probe* probe = Attach<Probe>(Rect{0.f, 0.f, 100.f, 20.f}, -1, nullptr, kButtonStyle, "four");
  probe->PlaceLabel(graphics, "four");
  const Rect drawing = probe->GetRECT();
  probe->ClearDirty();
  // Neither setter lays out again: the box keeps its 40-unit width for the longer label, the
  // drawing rectangle is unchanged, and no redraw is requested.
  probe->SetValueText("normalize");
  probe->SetLabelText("a much longer label");
  EXPECT_FALSE(probe->IsDirty());
  EXPECT_EQ(probe->GetRECT(), drawing);
  EXPECT_EQ(probe->GetLabelRect(), (Rect{30.f, 34.f, 70.f, 52.f}));
  EXPECT_EQ(probe->GetValueText(), "normalize");
}

TEST_F(ControlBaseTest, ThemeChangeRecoloursTextsAndTellsTheSubclass) {
  Probe* probe = Attach<Probe>(Rect{0.f, 0.f, 100.f, 20.f}, -1, nullptr, kButtonStyle, "four");
  probe->PlaceLabel(graphics, "four");
  probe->PlaceValue(kPlaceBelow, 1);
  probe->SetValueText("on");
  // Saved so the test can check that the label's entry colours come through the theme changes
  // untouched.
  const TextStyle labelBefore = probe->GetStyle().labelText;
  probe->ClearDirty();
  // Two different themes in turn, so each check sees a real change of palette.
  for (const ThemeColors& theme : {kThemes[4], kThemes[1]}) {
    probe->SetThemeColors(theme);
    const ControlStyle& style = probe->GetStyle();
    EXPECT_EQ(style.colors.colors, theme.colors);
    EXPECT_EQ(style.colors.dark, theme.dark);
    EXPECT_EQ(style.labelText.mFGColor, theme[PaletteRole::kText]);
    EXPECT_EQ(style.valueText.mFGColor, theme[PaletteRole::kText]);
    EXPECT_EQ(style.valueText.mTextEntryBGColor, theme[PaletteRole::kFace]);
    EXPECT_EQ(style.valueText.mTextEntryFGColor, theme[PaletteRole::kText]);
    // The label style's entry colours are not the theme's business.
    EXPECT_EQ(style.labelText.mTextEntryBGColor, labelBefore.mTextEntryBGColor);
    EXPECT_EQ(style.labelText.mTextEntryFGColor, labelBefore.mTextEntryFGColor);
    EXPECT_TRUE(probe->IsDirty());
    for (const DrawCall& text : CallsOf(DrawOnly(*probe), DrawOp::DrawText))
      EXPECT_EQ(text.color, theme[PaletteRole::kText]) << text.text;
  }
  // One OnThemeChanged call for each SetThemeColors.
  EXPECT_EQ(probe->themeChanges, 2);
}

// Actions a fade script can take: start a fade-in, fade out hiding or keeping the control at the
// end, run one frame, or hide at once.
enum class FadeStep { FadeIn, FadeOutHiding, FadeOutKeeping, Frame, HideNow };

// What must hold right after a step taken at atMs: blend weight, fade state and hidden flag.
struct FadeExpectation {
  double atMs;
  FadeStep step;
  float weight;
  FadeState state;
  bool hidden;
};

struct FadeScript {
  const char* name;
  std::vector<FadeExpectation> steps;
};

// Every time comes from the test clock; fades take the style's 150 ms.
TEST_F(ControlBaseTest, FadeStateMachine) {
  // Fades are linear over 150 ms, so 75 ms in gives weight 0.5. Calls change the state but the
  // weight only moves at a frame, which is why a turn-around shows the old weight until the next
  // frame. A fade-in that interrupts a fade-out restarts from 0 and still takes the full 150 ms
  // (75 to 225). A fade-out that interrupts a fade-in jumps back to the saved weight 1 and falls
  // from there (275 to 425).
  const FadeScript scripts[] = {
      {"out, then in",
       {{0, FadeStep::FadeOutHiding, 1.f, kFadingOut, false},
        {75, FadeStep::Frame, 0.5f, kFadingOut, false},
        {150, FadeStep::Frame, 0.f, kFadedOut, true},
        {150, FadeStep::FadeIn, 0.f, kFadingIn, false},
        {225, FadeStep::Frame, 0.5f, kFadingIn, false},
        {300, FadeStep::Frame, 1.f, kFadedIn, false},
        {400, FadeStep::Frame, 1.f, kFadedIn, false}}},
      {"fading out, turned around: the weight restarts at 0",
       {{0, FadeStep::FadeOutHiding, 1.f, kFadingOut, false},
        {75, FadeStep::Frame, 0.5f, kFadingOut, false},
        {75, FadeStep::FadeIn, 0.5f, kFadingIn, false},
        {75, FadeStep::Frame, 0.f, kFadingIn, false},
        {150, FadeStep::Frame, 0.5f, kFadingIn, false},
        {225, FadeStep::Frame, 1.f, kFadedIn, false}}},
      {"fading in, turned around: the weight jumps back to the saved one and falls",
       {{0, FadeStep::FadeOutKeeping, 1.f, kFadingOut, false},
        {150, FadeStep::Frame, 0.f, kFadedOut, false},
        {200, FadeStep::FadeIn, 0.f, kFadingIn, false},
        {275, FadeStep::Frame, 0.5f, kFadingIn, false},
        {275, FadeStep::FadeOutHiding, 0.5f, kFadingOut, false},
        {275, FadeStep::Frame, 1.f, kFadingOut, false},
        {350, FadeStep::Frame, 0.5f, kFadingOut, false},
        {425, FadeStep::Frame, 0.f, kFadedOut, true}}},
      {"faded in but hidden: fade-in only un-hides",
       {{0, FadeStep::HideNow, 1.f, kFadedIn, true},
        {0, FadeStep::FadeIn, 1.f, kFadedIn, false},
        {150, FadeStep::Frame, 1.f, kFadedIn, false}}},
      {"repeated calls change nothing",
       {{0, FadeStep::FadeOutKeeping, 1.f, kFadingOut, false},
        {100, FadeStep::FadeOutHiding, 1.f, kFadingOut, false}, // the first fade goes on, not hiding
        {150, FadeStep::Frame, 0.f, kFadedOut, false},
        {160, FadeStep::FadeOutHiding, 0.f, kFadedOut, false},
        {400, FadeStep::Frame, 0.f, kFadedOut, false},
        {400, FadeStep::FadeIn, 0.f, kFadingIn, false},
        {500, FadeStep::FadeIn, 0.f, kFadingIn, false},
        {550, FadeStep::Frame, 1.f, kFadedIn, false}}},
  };
  for (const FadeScript& script : scripts) {
    SCOPED_TRACE(script.name);
    graphics.RemoveAllControls();
    // The clock restarts at 0 and the probe is new, so every script starts faded in at weight 1.
    clock.SetMs(0.0);
    Probe* probe = Attach<Probe>(Rect{0.f, 0.f, 10.f, 10.f}, -1, nullptr, kButtonStyle, "");
    // In the last script the second FadeIn at 500 does not restart the fade begun at 400: it has
    // ended at weight 1 by 550, where a restart would give 1/3. FadeOut while already faded out
    // changes nothing, not even the hidden flag.
    for (const FadeExpectation& e : script.steps) {
      SCOPED_TRACE(e.atMs);
      clock.SetMs(e.atMs);
      switch (e.step) {
      case FadeStep::FadeIn:
        probe->FadeIn();
        break;
      case FadeStep::FadeOutHiding:
        probe->FadeOut(true);
        break;
      case FadeStep::FadeOutKeeping:
        probe->FadeOut(false);
        break;
      case FadeStep::Frame:
        graphics.Frame();
        break;
      case FadeStep::HideNow:
        probe->Hide(true);
        break;
      }
      EXPECT_FLOAT_EQ(probe->GetBlend()->mWeight, e.weight);
      EXPECT_EQ(probe->GetFadeState(), e.state);
      EXPECT_EQ(probe->IsHidden(), e.hidden);
    }
  }
}

TEST_F(ControlBaseTest, FadesReturnToTheWeightSavedWhenFullyIn) {
  Probe* probe = Attach<Probe>(Rect{0.f, 0.f, 10.f, 10.f}, -1, nullptr, kButtonStyle, "");
  // The weight set before the fade-out is the one saved and restored. 0.6 falls to 0.3 at half
  // time and is back at 0.6 when the fade-in ends at 300.
  probe->SetBlend(Blend{BlendMode::Default, 0.6f});
  probe->FadeOut(true);
  EXPECT_FLOAT_EQ(probe->GetSavedBlendWeight(), 0.6f);
  FrameAt(75.0);
  EXPECT_FLOAT_EQ(probe->GetBlend()->mWeight, 0.3f);
  FrameAt(150.0);
  probe->FadeIn();
  FrameAt(300.0);
  EXPECT_FLOAT_EQ(probe->GetBlend()->mWeight, 0.6f);
  EXPECT_EQ(probe->GetFadeState(), kFadedIn);
}

// An owner dims a control wherever it is in a fade: the weight shows at once when faded in, else when the
// next fade-in ends, and a fade under way goes on toward it. Fade-out from 0 to 150 ms, fade-in from 200 ms.
TEST_F(ControlBaseTest, FadedInWeightHoldsThroughFades) {
  // When the faded-in weight is set, and the weight expected at the frame right after.
  struct Case {
    const char* name;
    double setAtMs;
    float weightThen; // at the frame right after it was set
  };
  // The fade-out runs 0..150 and the fade-in 200..350. Setting 0.5 at 75 gives half of 0.5, which
  // is 0.25. Setting it at 275 finds the fade-in half way up to 0.5, again 0.25.
  const Case cases[] = {
      {"faded in", 0.0, 0.5f},
      {"fading out", 75.0, 0.25f}, // half way down from the new weight
      {"faded out", 150.0, 0.f},
      {"fading in", 275.0, 0.25f}, // half way up to it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    graphics.RemoveAllControls();
    clock.SetMs(0.0);
    Probe* probe = Attach<Probe>(Rect{0.f, 0.f, 10.f, 10.f}, -1, nullptr, kButtonStyle, "");
    for (const double at : {0.0, 75.0, 150.0, 200.0, 275.0, 350.0}) {
      clock.SetMs(at);
      // The weight is set before the fade calls made at the same time, so at 0 the fade-out starts
      // from the new weight.
      if (at == c.setAtMs) {
        probe->SetFadedInBlendWeight(0.5f);
      }
      if (at == 0.0) {
        probe->FadeOut(true);
      } else if (at == 200.0) {
        probe->FadeIn();
      }
      FrameAt(at);
      if (at == c.setAtMs) {
        EXPECT_FLOAT_EQ(probe->GetBlend()->mWeight, c.weightThen);
      }
    }
    // Whenever the weight was set, the probe ends faded in at the new weight.
    EXPECT_EQ(probe->GetFadeState(), kFadedIn);
    EXPECT_FLOAT_EQ(probe->GetBlend()->mWeight, 0.5f);
  }
}

TEST_F(ControlBaseTest, InstantFadesJumpToTheirEndState) {
  Probe* probe = Attach<Probe>(Rect{0.f, 0.f, 10.f, 10.f}, -1, nullptr, kButtonStyle, "");
  // In instant mode each fade reaches its end state at the call, with no animation left running.
  // Fade-in still restores the saved 0.8, and FadeOut(false) keeps the control shown.
  probe->SetFadeMode(kFadeInstant);
  probe->SetBlend(Blend{BlendMode::Default, 0.8f});
  probe->FadeOut(true);
  EXPECT_EQ(probe->GetFadeState(), kFadedOut);
  EXPECT_EQ(probe->GetBlend()->mWeight, 0.f);
  EXPECT_TRUE(probe->IsHidden());
  EXPECT_FALSE(probe->GetAnimationFunction());
  probe->FadeIn();
  EXPECT_EQ(probe->GetFadeState(), kFadedIn);
  EXPECT_FLOAT_EQ(probe->GetBlend()->mWeight, 0.8f);
  EXPECT_FALSE(probe->IsHidden());
  probe->FadeOut(false);
  EXPECT_FALSE(probe->IsHidden());
}

// One mouse-up case: where the button is released, and whether hover should remain afterwards.
struct MouseUpCase {
  const char* name;
  float upX;
  float upY;
  bool hoverAfter;
};

// The probe's drawing rectangle {0, 0, 100, 52} holds its label below the 100 x 20 target.
TEST_F(ControlBaseTest, MouseUpClearsPressedAndHoverOnlyOutsideTheDrawingRectangle) {
  // The drawing rectangle's right and bottom edges count as outside: x 100 and y 52 clear hover,
  // while y 40, on the label, keeps it.
  const MouseUpCase cases[] = {
      {"inside the target", 50.f, 10.f, true},
      {"on the label, outside the target", 50.f, 40.f, true},
      {"right edge belongs outside", 100.f, 10.f, false},
      {"below the label", 50.f, 52.f, false},
      {"far away", 500.f, 400.f, false},
  };
  for (const MouseUpCase& c : cases) {
    SCOPED_TRACE(c.name);
    graphics.RemoveAllControls();
    Probe* probe = Attach<Probe>(Rect{0.f, 0.f, 100.f, 20.f}, -1, nullptr, kButtonStyle, "four");
    probe->PlaceLabel(graphics, "four");
    // The move comes first so the probe is hovered before the press.
    Move(50.f, 10.f);
    Down(50.f, 10.f);
    ASSERT_TRUE(probe->IsPressed());
    ASSERT_TRUE(probe->GetMouseIsOver());
    // Cleared so the mouse-up's own redraw request can be seen.
    probe->ClearDirty();
    Up(c.upX, c.upY);
    EXPECT_FALSE(probe->IsPressed());
    EXPECT_EQ(probe->GetMouseIsOver(), c.hoverAfter);
    EXPECT_TRUE(probe->IsDirty());
  }
}

TEST_F(ControlBaseTest, DisablingLeavesTheBlendWeightToTheFades) {
  Probe* probe = Attach<Probe>(Rect{0.f, 0.f, 10.f, 10.f}, -1, nullptr, kButtonStyle, "");
  probe->SetBlend(Blend{BlendMode::Default, 0.7f});
  // In both directions the 0.7 weight stays as set and a redraw is requested.
  for (const bool disabled : {true, false}) {
    probe->ClearDirty();
    probe->SetDisabled(disabled);
    EXPECT_EQ(probe->IsDisabled(), disabled);
    EXPECT_FLOAT_EQ(probe->GetBlend()->mWeight, 0.7f);
    EXPECT_TRUE(probe->IsDirty());
  }
}

// One Alt-click case: whether Alt is held, whether a handler is set, and the expected handler runs
// and plain downs.
struct AltClickCase {
  const char* name;
  bool alt;
  bool handler;
  int handlerRuns;
  int plainDowns;
};

TEST_F(ControlBaseTest, ModifierClickHandlerRunsOnlyWithAltAndAHandler) {
  const AltClickCase cases[] = {
      {"Alt with a handler", true, true, 1, 0},
      {"Alt without a handler: a plain click", true, false, 0, 1},
      {"no Alt", false, true, 0, 1},
  };
  for (const AltClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    graphics.RemoveAllControls();
    Probe* probe = Attach<Probe>(Rect{0.f, 0.f, 10.f, 10.f}, -1, nullptr, kButtonStyle, "");
    int runs = 0;
    if (c.handler)
      probe->SetModifierClickHandler([&runs] { ++runs; });
    // A left-button press at the probe's centre, with Alt as the case gives it.
    Down(5.f, 5.f, MouseModifiers{true, false, false, false, c.alt});
    EXPECT_EQ(runs, c.handlerRuns);
    EXPECT_EQ(probe->plainDowns, c.plainDowns);
  }
  // A new probe at the same place whose handler is set and then cleared with nullptr, so an
  // Alt-click takes the plain path.
  Probe* probe = Attach<Probe>(Rect{0.f, 0.f, 10.f, 10.f}, -1, nullptr, kButtonStyle, "");
  probe->SetModifierClickHandler([] {});
  probe->SetModifierClickHandler(nullptr); // replaced by none
  Down(5.f, 5.f, MouseModifiers{true, false, false, false, true});
  EXPECT_EQ(probe->plainDowns, 1);
}

} // namespace
} // namespace tes::control
