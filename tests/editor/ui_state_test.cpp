/*
 * Checks that an opened editor reflects the plugin's stored settings and state: theme, scale,
 * bypass and gain mode, the scopes' ranges and the meters' ballistics, an alt-click reset after
 * reopening, and rate changes made on another thread reaching the displays and the latency text
 * only at the next frame. The readout helpers UpdateGainModeDisplay, LatencyText and
 * UpdateLatencyText are also tested directly against the controls they change. Each test builds
 * and opens its own EditorFixture.
 */
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "controls/control_base.h"
#include "controls/displays/oscilloscope.h"
#include "controls/displays/signal_meter.h"
#include "controls/gain_mode_switch.h"
#include "controls/popup_control.h"
#include "controls/text_control.h"
#include "dsp/oversampling.h"
#include "editor/editor_constants.h"
#include "editor/editor_readouts.h"
#include "editor_fixture.h"
#include "framework/graphics/ipanel_control.h"
#include "shown_settings.h"

namespace tes::test {
namespace {

using control::ControlBase;

// One row of stored settings: theme and scale index the theme and scale tables, and gainMode is
// cast to a GainMode when stored.
struct StoredSettings {
  int theme;
  int scale;
  bool bypassed;
  int gainMode;
};

TEST(EditorUiState, TheWindowOpensShowingTheStoredSettings) {
  const StoredSettings cases[] = {
      {0, 2, false, kGainModeCompensate}, // the defaults
      {5, 4, false, kGainModeCompensate}, {8, 0, true, kGainModeCompensate},
      {4, 5, false, kGainModeNormalize},  {6, 1, true, kGainModeNormalize},
  };
  for (const StoredSettings& c : cases) {
    SCOPED_TRACE(::testing::Message() << "theme " << c.theme << " scale " << c.scale << " bypass " << c.bypassed
                                      << " mode " << c.gainMode);
    EditorFixture editor;
    PluginSettings& settings = editor.Plugin().Settings();
    // The settings are written before Open, since ExpectShows checks what the opening sets from
    // them.
    settings.theme_selection.exchange(c.theme);
    settings.scale_selection.exchange(c.scale);
    settings.bypassed.exchange(c.bypassed);
    settings.gain_mode.exchange(static_cast<GainMode>(c.gainMode));
    ASSERT_TRUE(editor.Open());
    ExpectShows(editor, c.theme, c.scale, c.bypassed, c.gainMode);
  }
}

TEST(EditorUiState, DisplaysGetTheirRangesAndBallistics) {
  EditorFixture editor;
  ASSERT_TRUE(editor.Open());
  const auto& input = editor.Find<control::Oscilloscope<2>>(kTagInputScope)->View();
  // An amplitude range of 0.1 to 1.0 on a dB scale is -20 dB to 0 dB.
  EXPECT_TRUE(input.dbScale);
  EXPECT_FALSE(input.inverted);
  EXPECT_DOUBLE_EQ(input.yMin, 0.1);
  EXPECT_DOUBLE_EQ(input.yMax, 1.0);
  const auto& reduction = editor.Find<control::Oscilloscope<1>>(kTagGainReductionScope)->View();
  EXPECT_TRUE(reduction.dbScale);
  EXPECT_TRUE(reduction.inverted);
  EXPECT_DOUBLE_EQ(reduction.yMin, 1.0);
  // 2.51189 is 10 to the power 8/20, so the reduction scope spans 0 to 8 dB, drawn inverted.
  EXPECT_NEAR(reduction.yMax, 2.51189, 1e-5);
  // Compensate mode at the default threshold of -1 dB and compensate of 0 dB: the output peaks at -1 dB, the
  // scope shows 1 dB more, 0 dB.
  const auto& output = editor.Find<control::Oscilloscope<2>>(kTagOutputScope)->View();
  EXPECT_FALSE(output.dbScale);
  EXPECT_DOUBLE_EQ(output.yMin, -1.0);
  EXPECT_DOUBLE_EQ(output.yMax, 1.0);

  for (const int tag : {kTagInputMeter, kTagOutputMeter}) {
    const auto& meter = editor.Find<control::SignalMeter<2>>(tag)->Ballistics();
    EXPECT_DOUBLE_EQ(meter.FloorDb(), -20.0);
    EXPECT_DOUBLE_EQ(meter.TopDb(), 0.0);
    EXPECT_DOUBLE_EQ(meter.RiseDbPerSecond(), 200.0);
    EXPECT_EQ(meter.PeakHoldSamples(), 192000u); // 1000 ms at the oversampled rate
  }
}

TEST(EditorUiState, AltClickResetsAgainAfterTheWindowWasReopened) {
  EditorFixture editor;
  ASSERT_TRUE(editor.Open());
  editor.Close();
  ASSERT_TRUE(editor.Open());
  // Drive is moved away from 0 through the plugin and a frame runs before the alt-click, which
  // must bring it back to 0 in a window opened a second time.
  editor.Plugin().SetParamNormalized(kParamDrive, 1.0);
  editor.Frame();
  editor.Click(224, 400, kAltLeft);
  EXPECT_DOUBLE_EQ(editor.Plugin().GetParam(kParamDrive)->Value(), 0.0);
}

// The gain reduction scope has one channel and the others two, so the lookup's template argument
// must match the tag.
double ScopeRate(EditorFixture& editor, int tag) {
  if (tag == kTagGainReductionScope) {
    return editor.Find<control::Oscilloscope<1>>(tag)->Buffer().SampleRate();
  }
  return editor.Find<control::Oscilloscope<2>>(tag)->Buffer().SampleRate();
}

void ExpectDisplayRate(EditorFixture& editor, double rate) {
  for (const int tag : {kTagInputScope, kTagOutputScope, kTagGainReductionScope}) {
    EXPECT_DOUBLE_EQ(ScopeRate(editor, tag), rate) << "tag " << tag;
  }
  for (const int tag : {kTagInputMeter, kTagOutputMeter}) {
    EXPECT_DOUBLE_EQ(editor.Find<control::SignalMeter<2>>(tag)->Ballistics().SampleRate(), rate) << "tag " << tag;
  }
}

// A host reset on its own thread reaches the open window at its next frame; a closed window is untouched and
// the next opening takes the rate then current.
TEST(EditorUiState, ANewSampleRateReachesTheDisplays) {
  EditorFixture editor;
  ASSERT_TRUE(editor.Open());
  ExpectDisplayRate(editor, 192000.0);
  // The thread is joined before checking, so the change is complete, yet the displays keep the old
  // rate until a frame runs.
  std::thread host([&] { editor.ChangeSampleRate(96000.0); });
  host.join();
  ExpectDisplayRate(editor, 192000.0); // not before the frame
  editor.Frame();
  ExpectDisplayRate(editor, dsp::OversampledRate(96000.0));

  editor.Close();
  // With the window closed the change reaches only the plugin; the next Open builds the displays
  // at the oversampled rate for 44100.
  editor.ChangeSampleRate(44100.0);
  ASSERT_TRUE(editor.Open());
  ExpectDisplayRate(editor, dsp::OversampledRate(44100.0));
}

TEST(EditorReadouts, GainModeDisplay) {
  struct Case {
    int mode;
    double threshold;
    double normalize;
    double compensate;
    const char* text;
    float normalizeWeight;
    double range;
  };
  // The range is 10 to the power (level + 1) / 20, where level is threshold plus compensate in
  // compensate mode and normalize in normalize mode: -6 + 2 = -4 dB gives -3 dB, and -3 dB
  // normalize gives -2 dB, 0.794328.
  const Case cases[] = {
      {kGainModeCompensate, -1.0, -1.0, 0.0, "compensate", 0.5f, 1.0},
      {kGainModeCompensate, -6.0, -1.0, 2.0, "compensate", 0.5f, std::pow(10.0, -3.0 * 0.05)},
      {kGainModeNormalize, -1.0, -3.0, 0.0, "normalize", 1.f, 0.794328},
      {kGainModeNormalize, -10.0, -0.5, 5.0, "normalize", 1.f, std::pow(10.0, 0.5 * 0.05)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EditorFixture editor;
    OrvaneVst3& plugin = editor.Plugin();
    plugin.GetParam(kParamThreshold)->Set(c.threshold);
    plugin.GetParam(kParamNormalize)->Set(c.normalize);
    plugin.GetParam(kParamCompensate)->Set(c.compensate);
    ASSERT_TRUE(editor.Open());
    // The stored mode is set after Open and before the update; the range follows only when the
    // mode passed matches the stored one, as the next test checks.
    plugin.Settings().gain_mode.exchange(static_cast<GainMode>(c.mode));
    UpdateGainModeDisplay(editor.Graphics(), c.mode);
    EXPECT_EQ(editor.Find<ControlBase>(kTagGainMode)->GetValueText(), c.text);
    EXPECT_FLOAT_EQ(Weight(editor, kTagNormalize), c.normalizeWeight);
    // The two weights always sum to 1.5: 1 and 0.5 in one order or the other.
    EXPECT_FLOAT_EQ(Weight(editor, kTagCompensate), 1.5f - c.normalizeWeight);
    const auto& view = editor.Find<control::Oscilloscope<2>>(kTagOutputScope)->View();
    EXPECT_NEAR(view.yMax, c.range, 1e-6);
    EXPECT_DOUBLE_EQ(view.yMin, -view.yMax);
  }
}

// A mode other than the stored one, or one that is neither 0 nor 1, leaves the range; an unknown mode leaves
// the text and the weights too.
TEST(EditorReadouts, GainModeDisplayOfAnotherModeChangesLess) {
  EditorFixture editor;
  ASSERT_TRUE(editor.Open());
  // The range before any update, the one compensate mode gives at the default parameters.
  const double range = editor.Find<control::Oscilloscope<2>>(kTagOutputScope)->View().yMax;
  UpdateGainModeDisplay(editor.Graphics(), kGainModeNormalize); // stored mode is compensate
  EXPECT_EQ(editor.Find<ControlBase>(kTagGainMode)->GetValueText(), "normalize");
  EXPECT_DOUBLE_EQ(editor.Find<control::Oscilloscope<2>>(kTagOutputScope)->View().yMax, range);
  // 7 is neither mode, so the text and the weights stay as the normalize update left them.
  UpdateGainModeDisplay(editor.Graphics(), 7);
  EXPECT_EQ(editor.Find<ControlBase>(kTagGainMode)->GetValueText(), "normalize");
  EXPECT_FLOAT_EQ(Weight(editor, kTagNormalize), 1.f);
}

TEST(EditorReadouts, LatencyText) {
  struct Case {
    double samples;
    double rate;
    const char* text;
  };
  // Milliseconds are samples / rate * 1000 with one decimal: 96 at 48000 is 2.0, and 1000 at 44100
  // is 22.676, shown as 22.7; a rate of zero, below zero or NaN shows a dash.
  const Case cases[] = {
      {96, 48000, "latency: 2.0 ms"}, {0, 48000, "latency: 0.0 ms"}, {1000, 44100, "latency: 22.7 ms"},
      {96, 0, "latency: - ms"},       {96, -48000, "latency: - ms"}, {96, std::nan(""), "latency: - ms"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LatencyText(c.samples, c.rate), c.text) << c.samples << " at " << c.rate;
  }
}

std::string ExpectedLatencyText(Orvane& plugin) {
  // The first model's latency at the rate the DSP was built for, so the expected text changes once
  // a new rate has been applied.
  return LatencyText(static_cast<double>(plugin.ModelLatencies().at(0)), plugin.DspSampleRate());
}

// The text follows the model's latency and the rate the DSP was built for, also after a reset on the host's
// thread, which reaches the window at its next frame.
TEST(EditorReadouts, LatencyTextShowsTheActiveModelAtTheRateTheDspWasBuiltFor) {
  // Starting at 44100 makes the later change to 96000 give a different text, which the inequality
  // check below relies on.
  EditorFixtureOptions options;
  options.sampleRate = 44100.0;
  EditorFixture editor(options);
  ASSERT_TRUE(editor.Open());
  auto* text = editor.Find<control::TextControl>(kTagLatency);
  const std::string at44100 = ExpectedLatencyText(editor.Plugin());
  EXPECT_EQ(text->GetTextString(), at44100);

  std::thread host([&] { editor.ChangeSampleRate(96000.0); });
  host.join();
  EXPECT_EQ(text->GetTextString(), at44100);
  editor.Frame();
  EXPECT_EQ(text->GetTextString(), ExpectedLatencyText(editor.Plugin()));
  EXPECT_NE(text->GetTextString(), at44100);

  // The same text again is stored once but redrawn each time; an index without a model changes nothing.
  editor.Frame();
  UpdateLatencyText(editor.Graphics(), 0);
  EXPECT_TRUE(text->IsDirty());
  UpdateLatencyText(editor.Graphics(), 1);
  EXPECT_EQ(text->GetTextString(), ExpectedLatencyText(editor.Plugin()));
}

} // namespace
} // namespace tes::test
