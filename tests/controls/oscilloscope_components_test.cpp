/*
 * Draws each of the editor's oscilloscope displays on the fixture's recording target and checks
 * the recorded calls. The checks cover where grid lines fall, which labels appear and where, how
 * trace values map to heights and clamp at the edges, and which theme colours each part uses. The
 * fixture builds five feeds at the host rate and attaches the displays to them through
 * AttachEditorDisplays, so pushing into a feed changes what the next draw shows. Texts and Lines
 * pull label strings and line positions out of a call list in drawing order; the last tests work a
 * standalone grid directly.
 */
#include "controls/displays/oscilloscope_grid.h"
#include "controls/displays/signal_drawer.h"

#include "control_test_fixture.h"
#include "editor_displays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tes::control {
namespace {

using iplug::igraphics::PathElement;
using iplug::igraphics::PathVerb;
using test::CallsOf;
using test::DrawCall;
using test::DrawOp;

constexpr double kHostRate = 48000.0;

// The five displays as the editor sets them up, on feeds of their own.
class EditorScopesTest : public test::ControlTest {
protected:
  // The stereo feeds start out filled with silence; the two meter feeds take MeterFeedLength and
  // the scopes take ScopeFeedLength.
  StereoScopeFeed inputScope{ScopeFeedLength(kHostRate), {0.0, 0.0}};
  StereoScopeFeed outputScope{ScopeFeedLength(kHostRate), {0.0, 0.0}};
  StereoScopeFeed inputMeter{MeterFeedLength(kHostRate), {0.0, 0.0}};
  StereoScopeFeed outputMeter{MeterFeedLength(kHostRate), {0.0, 0.0}};
  // Filled with 1.0, which the reduction scope draws at its top edge as no reduction.
  MonoScopeFeed gainReduction{ScopeFeedLength(kHostRate), 1.0};
  // Declared after the feeds, so the feeds are already constructed when the displays attach to
  // them.
  test::EditorDisplays displays = test::AttachEditorDisplays(
      graphics, {&inputScope, &outputScope, &inputMeter, &outputMeter, &gainReduction}, kHostRate);

  static std::vector<std::string> Texts(const std::vector<DrawCall>& calls) {
    std::vector<std::string> texts;
    for (const DrawCall& call : CallsOf(calls, DrawOp::DrawText)) {
      texts.push_back(call.text);
    }
    return texts;
  }
  // Where the lines run, in drawing order: the heights of the horizontal ones, or the x of the vertical ones.
  static std::vector<float> Lines(const std::vector<DrawCall>& calls, bool horizontal) {
    std::vector<float> at;
    for (const DrawCall& call : CallsOf(calls, DrawOp::DrawLine)) {
      // A horizontal line has zero height and a vertical one zero width, so only lines of the
      // requested axis are kept and a diagonal matches neither.
      if ((horizontal ? call.bounds.H() : call.bounds.W()) == 0.f) {
        at.push_back(horizontal ? call.bounds.T : call.bounds.L);
      }
    }
    return at;
  }
};

// Checks the sizes first so the index loop stays in range; a size mismatch ends only this helper,
// not the test.
void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected, const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i], expected[i], 1e-3) << what << " " << i;
  }
}

TEST_F(EditorScopesTest, GridsAndLabelsOfTheThreeScopes) {
  struct Case {
    const char* scope;
    IControl* control;
    float left;
    std::vector<float> horizontal;
    std::vector<std::string> texts;
  };
  // Input lines fall 38.4 points per 3 dB from 134.4. The reduction scope runs 10 points per dB
  // down from 0 dB at 96, so 6, 4 and 2 dB sit at 156, 136 and 116. The linear output scope lists
  // its lines above the middle at 272, then the mirrored ones below it, then the middle itself.
  const std::vector<Case> cases{
      {"input: dB, 0.1 to 1.0, 3 dB",
       displays.inputScope,
       80.f,
       {134.4f, 172.8f, 211.2f, 249.6f, 288.f, 326.4f},
       {"-3.0", "-6.0", "-9.0", "-12.0", "-15.0", "-18.0", "Input"}},
      {"gain reduction: dB, inverted, 0 to 8 dB, 1 dB",
       displays.gainReductionScope,
       528.f,
       {156.f, 136.f, 116.f},
       {"6.0", "4.0", "2.0", "G.R."}},
      {"output: linear, +-3 dB, 3 dB",
       displays.outputScope,
       528.f,
       {215.364f, 231.905f, 251.905f, 266.952f, 328.636f, 312.095f, 292.095f, 277.048f, 272.f},
       {"0.0", "-3.0", "-9.0", "-21.0", "0.0", "-3.0", "-9.0", "-21.0", "Output"}},
  };
  for (const Case& c : cases) {
    const auto& calls = DrawOnly(*c.control);
    ExpectNear(Lines(calls, true), c.horizontal, c.scope);
    // Five vertical lines, 86.4 points apart across the 432-point width, the last one on the right
    // edge.
    ExpectNear(Lines(calls, false), {c.left + 86.4f, c.left + 172.8f, c.left + 259.2f, c.left + 345.6f, c.left + 432.f},
               c.scope);
    EXPECT_EQ(Texts(calls), c.texts) << c.scope;
    // The only rectangle drawn is the frame around the whole control.
    const auto frames = CallsOf(calls, DrawOp::DrawRect);
    ASSERT_EQ(frames.size(), 1u) << c.scope;
    EXPECT_EQ(frames[0].bounds, c.control->GetRECT()) << c.scope;
  }
}

TEST_F(EditorScopesTest, LabelsSitAboveLinesFromTheTopAndBelowFromTheBottom) {
  const auto& input = DrawOnly(*displays.inputScope);
  const auto inputTexts = CallsOf(input, DrawOp::DrawText);
  EXPECT_NEAR(inputTexts[0].bounds.B, 134.4f, 1e-3); // bottom-aligned in its box, which ends at the line
  const auto& reduction = DrawOnly(*displays.gainReductionScope);
  const auto reductionTexts = CallsOf(reduction, DrawOp::DrawText);
  EXPECT_NEAR(reductionTexts[0].bounds.B, 156.f + 14.f, 1e-3); // the box begins at the line
  EXPECT_EQ(reductionTexts[0].font, "Abel-Regular");
  EXPECT_EQ(reductionTexts[0].size, 14.f);
  EXPECT_EQ(reductionTexts[0].color, kThemes[0][PaletteRole::kText]);
}

// The outline's points, as the trace strokes them, for channel `channel` (its only path on a mono scope).
std::vector<PathElement> TracePath(const std::vector<DrawCall>& calls, std::size_t index) {
  const auto strokes = CallsOf(calls, DrawOp::PathStroke);
  // An index past the strokes answers an empty path, so a missing trace fails on a size check
  // instead of reading past the end.
  return index < strokes.size() ? strokes[index].path.Elements() : std::vector<PathElement>{};
}

TEST_F(EditorScopesTest, TracesAreMappedAndClamped) {
  // No reduction (1.0) on the top edge of the inverted reduction scope, 8 dB on the bottom edge, more clamped.
  for (int i = 0; i < 623 * 3; ++i) {
    gainReduction.Push(i < 623 ? 1.0 : (i < 2 * 623 ? std::pow(10.0, 0.4) : 100.0));
  }
  const auto& calls = DrawOnly(*displays.gainReductionScope);
  const auto path = TracePath(calls, 0);
  const std::size_t columns = displays.gainReductionScope->Buffer().Columns();
  // Each segment between neighbouring columns takes four path elements.
  ASSERT_EQ(path.size(), 4 * (columns - 1));
  const auto point = [&](std::size_t segment, std::size_t corner) { return path[4 * segment + corner]; };
  // The newest segments: from the column of 1.0 (at the left) to the 8 dB column, then to the clamped one.
  const std::size_t last = columns - 2;
  EXPECT_EQ(point(last, 0).verb, PathVerb::MoveTo);
  // The right edge, 528 + 432: the newest segment starts there.
  EXPECT_FLOAT_EQ(point(last, 0).x, 960.f);
  EXPECT_FLOAT_EQ(point(last, 0).y, 176.f);    // 20 dB, clamped to the bottom edge
  EXPECT_FLOAT_EQ(point(last, 1).y, 176.f);    // 8 dB
  EXPECT_FLOAT_EQ(point(last - 1, 1).y, 96.f); // 0 dB
  // The oldest column lands on the left edge.
  EXPECT_FLOAT_EQ(point(0, 1).x, 528.f);
  EXPECT_FLOAT_EQ(point(0, 1).y, 96.f); // the fill value 1.0 of a feed nothing was pushed to before
  const auto strokes = CallsOf(calls, DrawOp::PathStroke);
  EXPECT_EQ(strokes[0].color, kThemes[0][PaletteRole::kLevel]);
  EXPECT_EQ(strokes[0].thickness, 1.f);
}

TEST_F(EditorScopesTest, StereoTracesInTheirOwnColours) {
  for (int i = 0; i < 623; ++i) {
    outputScope.Push({1.0, -1.0});
  }
  const auto& calls = DrawOnly(*displays.outputScope);
  const auto strokes = CallsOf(calls, DrawOp::PathStroke);
  ASSERT_EQ(strokes.size(), 2u);
  EXPECT_EQ(strokes[0].color, kThemes[0][PaletteRole::kLevel]);
  EXPECT_EQ(strokes[1].color, kThemes[0][PaletteRole::kAccent]);
  // Linear, +-1.41 around the middle (272) of an 80 + 80 point scope: 1.0 is 56.6 points up, -1.0 as far down.
  const double up = 80.0 / std::pow(10.0, 0.15);
  EXPECT_NEAR(strokes[0].path.Elements().back().y, 272.0 - up, 1e-3);
  EXPECT_NEAR(strokes[1].path.Elements().back().y, 272.0 + up, 1e-3);
}

TEST_F(EditorScopesTest, ADisabledScopeKeepsGridAndCaptionOnly) {
  displays.inputScope->SetDisabled(true);
  graphics.PathMoveTo(1.f, 1.f); // left over by another control: a hidden trace does not even clear it
  target->ClearCalls();
  displays.inputScope->Draw(graphics);
  EXPECT_TRUE(CallsOf(target->Calls(), DrawOp::PathStroke).empty());
  EXPECT_FALSE(CallsOf(target->Calls(), DrawOp::DrawLine).empty());
  EXPECT_EQ(CallsOf(target->Calls(), DrawOp::DrawText).back().text, "Input");
  // The disabled draw left the pending path untouched.
  EXPECT_FALSE(graphics.CurrentPath().IsEmpty());
  displays.inputScope->SetDisabled(false);
  EXPECT_EQ(CallsOf(DrawOnly(*displays.inputScope), DrawOp::PathStroke).size(), 2u);
}

TEST_F(EditorScopesTest, AThemeChangeRecoloursEveryComponent) {
  const ThemeColors& dark = kThemes[6];
  displays.gainReductionScope->SetThemeColors(dark);
  const auto& calls = DrawOnly(*displays.gainReductionScope);
  EXPECT_EQ(CallsOf(calls, DrawOp::DrawLine)[0].color, dark[PaletteRole::kGrid]);
  EXPECT_EQ(CallsOf(calls, DrawOp::PathStroke)[0].color, dark[PaletteRole::kLevel]);
  EXPECT_EQ(CallsOf(calls, DrawOp::DrawRect)[0].color, dark[PaletteRole::kFrame]);
  const auto texts = CallsOf(calls, DrawOp::DrawText);
  EXPECT_EQ(texts.front().color, dark[PaletteRole::kText]);
  Color caption = dark[PaletteRole::kText];
  // The caption is the last text and uses the text colour at alpha 127, while the level labels use
  // it at full strength.
  caption.A = 127;
  EXPECT_EQ(texts.back().color, caption);
}

TEST_F(EditorScopesTest, GridStepsThatWouldNeverEndAreRefused) {
  OscilloscopeGrid<1> grid(displays.gainReductionScope);
  // Zero, negative and NaN steps are all refused, so the defaults 0.001 and 3.0 remain.
  for (const double step : {0.0, -1.0, std::nan("")}) {
    grid.SetTimeStep(step);
    grid.SetLevelStep(step);
  }
  EXPECT_EQ(grid.TimeStep(), 0.001);
  EXPECT_EQ(grid.LevelStep(), 3.0);
}

TEST_F(EditorScopesTest, TimeLabelsCountTheSteps) {
  OscilloscopeGrid<2> grid(displays.inputScope);
  // The grid is styled like the scope it belongs to before it is drawn on its own.
  grid.ApplyStyle(displays.inputScope->GetStyle());
  grid.SetTimeStep(0.56);
  grid.ShowTimeLabels(true);
  target->ClearCalls();
  grid.DrawTimeGrid(displays.inputScope->GetRECT());
  // Each label is the step times its count, printed with two decimals: 5 × 0.56 = 2.80.
  EXPECT_EQ(Texts(target->Calls()), (std::vector<std::string>{"0.56", "1.12", "1.68", "2.24", "2.80"}));
}

} // namespace
} // namespace tes::control
