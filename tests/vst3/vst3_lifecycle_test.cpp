/*
 * Walks IPlugVST3 through the host's lifecycle: Initialize, SetupProcessing, SetActive,
 * SetProcessing and Terminate. It checks which calls are refused in which state and when OnReset
 * runs. It also checks how parameter edits travel between the host hooks, the editor and the audio
 * side. Changes made on the UI thread reach the audio side only at the next Process call. Host
 * changes reach the editor only at the next RunFrameStart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "framework/graphics/graphics_hooks.h"
#include "framework/graphics/igraphics.h"
#include "tests/vst3/test_vst3_plugin.h"

namespace {

using tes::test::TestVst3Plugin;
using Kind = TestVst3Plugin::Kind;

TEST(Vst3Lifecycle, InitializeTellsThePluginEveryParameterWithResetSource) {
  TestVst3Plugin plugin;
  ASSERT_TRUE(plugin.Initialize());
  // The audio side hears of them at the start of the next process call (here one without frames).
  plugin.Process(nullptr, 0, nullptr, 0, 0, {});
  // Initialize logs two UI changes. Process then delivers the two audio-side changes and a block
  // of 0 frames that sees 2 connected inputs.
  ASSERT_EQ(plugin.EventCount(), 5);
  const TestVst3Plugin::Event expected[] = {{Kind::kChangeUI, 0, 0},
                                            {Kind::kChangeUI, 1, 0},
                                            {Kind::kChange, 0, 0},
                                            {Kind::kChange, 1, 0},
                                            {Kind::kBlock, 0, 2}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(plugin.EventAt(i).kind, expected[i].kind) << i;
    EXPECT_EQ(plugin.EventAt(i).value, expected[i].value) << i;
    EXPECT_EQ(plugin.EventAt(i).source, expected[i].source) << i;
  }
}

TEST(Vst3Lifecycle, SetupRefusesBadRatesAndBlockSizes) {
  struct Case {
    double rate;
    int maxBlock;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Includes NaN, infinities, zero, negative rates, rates that are too high, block sizes of zero
  // or less, and a denormal rate.
  const Case bad[] = {{nan, 512},       {inf, 512},  {-inf, 512},  {0.0, 512},    {-44100.0, 512},
                      {1536001.0, 512}, {1e11, 512}, {48000.0, 0}, {48000.0, -1}, {1e-320, 0}};
  TestVst3Plugin plugin;
  for (const Case& c : bad) {
    EXPECT_FALSE(plugin.SetupProcessing(c.rate, c.maxBlock)) << c.rate << " " << c.maxBlock;
    // A refused set-up leaves the default rate of 48000 and block size 0 untouched, and never
    // resets.
    EXPECT_EQ(plugin.SampleRate(), 48000.0);
    EXPECT_EQ(plugin.BlockSize(), 0);
  }
  EXPECT_EQ(plugin.resetCount, 0);
}

TEST(Vst3Lifecycle, SetupStoresTheValuesThenResets) {
  struct Case {
    double rate;
    int maxBlock;
    int expectedBlock;
  };
  const Case cases[] = {
      {44100.0, 512, 512}, {96000.0, 1, 1}, {48000.0, 8192, 8192}, {48000.0, 8193, 8192}, {192000.0, 1 << 30, 8192}};
  for (const Case& c : cases) {
    TestVst3Plugin plugin;
    ASSERT_TRUE(plugin.SetupProcessing(c.rate, c.maxBlock));
    EXPECT_EQ(plugin.SampleRate(), c.rate);
    EXPECT_EQ(plugin.BlockSize(), c.expectedBlock);
    ASSERT_EQ(plugin.resetCount, 1);
    EXPECT_EQ(plugin.EventAt(0).value, c.expectedBlock); // OnReset already sees the new values
  }
}

TEST(Vst3Lifecycle, StoppingProcessingResets) {
  TestVst3Plugin plugin;
  plugin.SetupProcessing(48000.0, 256);
  ASSERT_TRUE(plugin.SetActive(true));
  EXPECT_TRUE(plugin.IsActive());
  plugin.SetProcessing(true);
  // The single reset so far comes from SetupProcessing; starting processing adds none.
  EXPECT_EQ(plugin.resetCount, 1);
  plugin.SetProcessing(false);
  EXPECT_EQ(plugin.resetCount, 2);
  plugin.SetProcessing(false); // already stopped
  EXPECT_EQ(plugin.resetCount, 2);
  plugin.SetActive(false);
  EXPECT_FALSE(plugin.IsActive());
}

// Set-up replaces what processing uses: refused from activation on, whatever the host does next.
TEST(Vst3Lifecycle, SetupIsRefusedWhileActive) {
  TestVst3Plugin plugin;
  ASSERT_TRUE(plugin.SetupProcessing(48000.0, 256));
  ASSERT_TRUE(plugin.SetActive(true));
  EXPECT_FALSE(plugin.SetupProcessing(44100.0, 512));
  ASSERT_TRUE(plugin.SetProcessing(true));
  EXPECT_FALSE(plugin.SetupProcessing(44100.0, 512));
  EXPECT_EQ(plugin.SampleRate(), 48000.0);
  EXPECT_EQ(plugin.BlockSize(), 256);
  // The one reset comes from the first set-up; the refused set-ups changed nothing.
  EXPECT_EQ(plugin.resetCount, 1);
  plugin.SetProcessing(false);
  plugin.SetActive(false);
  // Once processing has stopped and the component is inactive, a set-up is accepted again.
  EXPECT_TRUE(plugin.SetupProcessing(44100.0, 512));
  EXPECT_EQ(plugin.BlockSize(), 512);
}

// A host that terminates an active, processing component and initialises it again gets one that takes a
// set-up as a fresh one does.
TEST(Vst3Lifecycle, TerminateLeavesAComponentReadyForANewStart) {
  TestVst3Plugin plugin;
  ASSERT_TRUE(plugin.Initialize());
  ASSERT_TRUE(plugin.SetupProcessing(48000.0, 256) && plugin.SetActive(true) && plugin.SetProcessing(true));
  plugin.Terminate();
  EXPECT_FALSE(plugin.IsProcessing());
  EXPECT_FALSE(plugin.IsActive());
  // One reset comes from SetupProcessing and one from the stop that Terminate performs.
  EXPECT_EQ(plugin.resetCount, 2) << "stopping resets, as setProcessing(false) does";
  ASSERT_TRUE(plugin.Initialize());
  EXPECT_TRUE(plugin.SetupProcessing(44100.0, 128));
  EXPECT_EQ(plugin.BlockSize(), 128);
}

TEST(Vst3Lifecycle, LatencyReachesTheHostThroughItsHook) {
  TestVst3Plugin plugin;
  std::vector<int> told;
  iplug::VST3HostHooks hooks;
  hooks.latencyChanged = [&](int samples) { told.push_back(samples); };
  plugin.SetHostHooks(hooks);
  // The hook runs on every report, 0 included.
  plugin.ReportLatency(120);
  EXPECT_EQ(plugin.GetLatencySamples(), 120);
  plugin.ReportLatency(0);
  EXPECT_EQ(told, (std::vector<int>{120, 0}));
  // Empty hooks leave latencyChanged unset, yet the reported value is still stored.
  plugin.SetHostHooks({});
  plugin.ReportLatency(5); // no hook: nobody told, nothing breaks
  EXPECT_EQ(plugin.GetLatencySamples(), 5);
}

TEST(Vst3Lifecycle, EditsFromTheEditorReachTheHostHooks) {
  TestVst3Plugin plugin;
  std::vector<std::string> told;
  iplug::VST3HostHooks hooks;
  hooks.beginEdit = [&](int id) { told.push_back("begin " + std::to_string(id)); };
  hooks.performEdit = [&](int id, double v) {
    told.push_back("perform " + std::to_string(id) + " " + std::to_string(v));
  };
  hooks.endEdit = [&](int id) { told.push_back("end " + std::to_string(id)); };
  plugin.SetHostHooks(hooks);
  plugin.BeginInformHostOfParamChangeFromUI(1);
  plugin.SendParameterValueFromUI(1, 0.75);
  plugin.EndInformHostOfParamChangeFromUI(1);
  EXPECT_EQ(told, (std::vector<std::string>{"begin 1", "perform 1 0.750000", "end 1"}));
  // Normalized 0.75 on the -10..10 range of parameter 1 is 5.0.
  EXPECT_DOUBLE_EQ(plugin.ParamAt(1)->Value(), 5.0);
  // At this point only the UI-side change has been logged; the audio-side change waits for
  // Process.
  ASSERT_EQ(plugin.EventCount(), 1);
  EXPECT_EQ(plugin.EventAt(0).kind, Kind::kChangeUI);
  EXPECT_EQ(plugin.EventAt(0).source, static_cast<int>(iplug::ParamSource::kUI));
  plugin.Process(nullptr, 0, nullptr, 0, 0, {}); // the audio side hears of it at the next call
  ASSERT_GE(plugin.EventCount(), 2);
  EXPECT_EQ(plugin.EventAt(1).kind, Kind::kChange);
  EXPECT_EQ(plugin.EventAt(1).value, 1);
  EXPECT_EQ(plugin.EventAt(1).source, static_cast<int>(iplug::ParamSource::kUI));
}

} // namespace

namespace {

// A control of the editor that counts the values it is given.
class ValueProbe final : public iplug::igraphics::IControl {
public:
  using IControl::IControl;
  // Counts every value the editor hands to this control.
  void SetValue(double value, int valIdx) override {
    ++given;
    IControl::SetValue(value, valIdx);
  }
  void Draw(iplug::igraphics::IGraphics&) override {}
  int given = 0;
};

TEST(Vst3Lifecycle, HostChangesReachTheOpenEditorAtItsNextFrame) {
  TestVst3Plugin plugin;
  ValueProbe* probe = nullptr;
  plugin.makeGraphicsFunc = [&plugin] { return new iplug::igraphics::IGraphics(&plugin, 100, 100); };
  plugin.layoutFunc = [&probe](iplug::igraphics::IGraphics* g) {
    probe = static_cast<ValueProbe*>(g->AttachControl(new ValueProbe(iplug::igraphics::Rect{0, 0, 10, 10}, 1)));
  };
  ASSERT_NE(plugin.OpenEditor(iplug::igraphics::MakeGraphicsHooks()), nullptr);
  plugin.SetupProcessing(48000.0, 64);
  // Opening the editor and setting up may already have given the control values, so the count
  // starts from zero here.
  probe->given = 0;
  plugin.ClearEvents();
  const iplug::ParamChange changes[] = {{1, 0.75}};
  plugin.Process(nullptr, 0, nullptr, 0, 0, changes);
  EXPECT_EQ(probe->given, 0); // the audio thread never touches the editor
  EXPECT_EQ(plugin.CountOf(Kind::kChangeUI), 0);
  // The frame start is where queued host changes reach the control.
  plugin.RunFrameStart();
  EXPECT_EQ(probe->given, 1);
  EXPECT_DOUBLE_EQ(probe->GetValue(), 0.75);
  ASSERT_EQ(plugin.CountOf(Kind::kChangeUI), 1);
  // The UI change caused by a host edit keeps kHost as its source.
  EXPECT_EQ(plugin.EventAt(plugin.EventCount() - 1).source, static_cast<int>(iplug::ParamSource::kHost));
  plugin.Terminate();
  // Terminate closes the editor.
  EXPECT_EQ(plugin.Graphics(), nullptr);
}

} // namespace
