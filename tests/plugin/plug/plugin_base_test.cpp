/*
 * Checks the shared plug-in base through TestPlugin, which derives from both the API base and the
 * processor and logs each callback as text. Parameter changes reach OnParamChangeUI at once but
 * reach OnParamChange only when DeliverParamChanges runs, standing in for the audio thread. The
 * tests also cover framework defaults, parsing of the channel layout text, state round trips from
 * a given chunk position, default presets and latency reports.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fake_graphics.h"
#include "framework/plug/iplug_api_base.h"
#include "framework/plug/iplug_processor.h"

namespace {

using iplug::ByteChunk;
using iplug::ParamSource;
using iplug::PluginConfig;
using testing::ElementsAre;
using testing::IsEmpty;

// Two parameters and one preset slot; channelIO is "inputs-outputs" text, parsed by the base.
PluginConfig TwoParamConfig(const char* channelIO = "2-2") {
  PluginConfig config;
  config.paramCount = 2;
  config.presetCount = 1;
  config.channelIO = channelIO;
  config.pluginName = "Test";
  // The four characters O, r, v, n pack high byte first into 0x4F72766E, which the first test
  // checks.
  config.uniqueId = iplug::FourCharCode("Orvn");
  return config;
}

class TestPlugin : public iplug::IPlugAPIBase, public iplug::IPlugProcessor {
public:
  // Both bases are built from the same config; the parameter slots exist once they are built, so
  // ParamAt can define them here.
  explicit TestPlugin(const PluginConfig& config = TwoParamConfig()) : IPlugAPIBase(config), IPlugProcessor(config) {
    ParamAt(0)->Define("gain", 0.0, -10.0, 10.0, 0.01, "dB");
    ParamAt(1)->Define("mix", 50.0, 0.0, 100.0, 0.1, "%");
  }
  // Logged as "change index source offset"; source 0 is the reset source and 1 is the host.
  void OnParamChange(int idx, ParamSource source, int offset) override {
    log.push_back("change " + std::to_string(idx) + " " + std::to_string(static_cast<int>(source)) + " " +
                  std::to_string(offset));
  }
  void OnParamChangeUI(int idx, ParamSource source) override {
    log.push_back("changeUI " + std::to_string(idx) + " " + std::to_string(static_cast<int>(source)));
  }
  void ProcessBlock(double**, double**, int) noexcept override {}
  void InformHostOfLatencyChange(int samples) override { log.push_back("latency " + std::to_string(samples)); }

  std::vector<std::string> log;
};

TEST(PluginBase, StartsWithTheFrameworkDefaults) {
  TestPlugin plugin;
  EXPECT_EQ(plugin.SampleRate(), 48000.0);
  EXPECT_EQ(plugin.BlockSize(), 0);
  EXPECT_EQ(plugin.InputChannelCount(), 2);
  EXPECT_EQ(plugin.OutputChannelCount(), 2);
  // No channel counts as connected at the start, although the layout declares two inputs.
  EXPECT_EQ(plugin.ConnectedChannelCount(iplug::kInput), 0);
  EXPECT_EQ(plugin.GetLatency(), 0);
  EXPECT_EQ(plugin.ParamCount(), 2);
  EXPECT_EQ(plugin.ParamAt(2), nullptr);
  EXPECT_EQ(plugin.ParamAt(-1), nullptr);
  EXPECT_EQ(plugin.PresetCount(), 1);
  EXPECT_EQ(plugin.Config().uniqueId, 0x4F72766E);
}

TEST(PluginBase, ChannelLayoutTextIsParsedOrRefused) {
  EXPECT_EQ(TestPlugin(TwoParamConfig("1-2")).InputChannelCount(), 1);
  EXPECT_EQ(TestPlugin(TwoParamConfig("0-8")).OutputChannelCount(), 8);
  // Empty text, a missing side, a third part, non-digits, too many channels and spaces all throw
  // invalid_argument.
  for (const char* bad : {"", "2", "2-", "-2", "a-b", "2-2-2", "2-999", "2 - 2"})
    EXPECT_THROW(TestPlugin{TwoParamConfig(bad)}, std::invalid_argument) << bad;
}

TEST(PluginBase, ResetAllParamsTellsThePluginEveryValueInOrder) {
  TestPlugin plugin;
  plugin.ParamAt(0)->Set(3.0);
  // Reset announces values without changing them: the 3 set above is still there after delivery.
  // The UI hears of each parameter at once with source 0; the audio side hears only on delivery,
  // with offset -1.
  plugin.ResetAllParams();
  EXPECT_THAT(plugin.log, ElementsAre("changeUI 0 0", "changeUI 1 0"));
  plugin.log.clear();
  plugin.DeliverParamChanges(); // the audio thread, at the start of the next block
  EXPECT_THAT(plugin.log, ElementsAre("change 0 0 -1", "change 1 0 -1"));
  EXPECT_EQ(plugin.ParamAt(0)->Value(), 3.0);
}

TEST(PluginBase, AHostChangeIsStoredThenToldToThePlugin) {
  TestPlugin plugin;
  // Normalised 0.2 in 0..100 is stored as 20. Index 2 is out of range and NaN is refused, and
  // neither logs anything.
  EXPECT_TRUE(plugin.SetParameterValueFromHost(1, 0.2));
  EXPECT_DOUBLE_EQ(plugin.ParamAt(1)->Value(), 20.0);
  EXPECT_FALSE(plugin.SetParameterValueFromHost(2, 0.5));
  EXPECT_FALSE(plugin.SetParameterValueFromHost(0, std::nan("")));
  EXPECT_THAT(plugin.log, IsEmpty());
  plugin.DeliverParamChanges();
  EXPECT_THAT(plugin.log, ElementsAre("change 1 1 -1"));
  // DeliveredParamValue answers the value read at delivery, not a later one.
  EXPECT_EQ(plugin.DeliveredParamValue(1), 20.0);
}

TEST(PluginBase, DefaultStateRoundTripsTheParameterValues) {
  TestPlugin plugin;
  plugin.ParamAt(0)->Set(-4.5);
  ByteChunk chunk;
  // The 4-byte int32 placed ahead means the state starts at position 4; the answer 4 + 16 is the
  // position just after the two stored parameters.
  chunk.Put(std::int32_t{42}); // something before the state
  ASSERT_TRUE(plugin.SerializeState(chunk));
  TestPlugin restored;
  EXPECT_EQ(restored.UnserializeState(chunk, 4), 4 + 16);
  EXPECT_EQ(restored.ParamAt(0)->Value(), -4.5);
  // Starting one byte off, or at a negative position, fails with -1.
  EXPECT_EQ(restored.UnserializeState(chunk, 5), -1);
  EXPECT_EQ(restored.UnserializeState(chunk, -1), -1);
}

TEST(PluginBase, DefaultPresetHoldsTheCurrentStateAndRestores) {
  TestPlugin plugin;
  plugin.ParamAt(1)->Set(75.0);
  // The current state, with mix at 75, is stored in the first uninitialised slot, here slot 0.
  plugin.MakeDefaultPreset("Empty", plugin.PresetCount());
  const iplug::PresetSlot* slot = plugin.PresetAt(0);
  ASSERT_NE(slot, nullptr);
  EXPECT_TRUE(slot->initialised);
  EXPECT_EQ(slot->name, "Empty");
  ByteChunk expected;
  plugin.SerializeState(expected);
  EXPECT_EQ(slot->chunk, expected);
  // No slot is left, so the call stores nothing and slot 0 keeps "Empty".
  plugin.MakeDefaultPreset("Other", 1); // no free slot left
  EXPECT_EQ(plugin.PresetAt(0)->name, "Empty");
  plugin.ParamAt(1)->Set(0.0);
  EXPECT_TRUE(plugin.RestorePreset(0));
  EXPECT_EQ(plugin.ParamAt(1)->Value(), 75.0);
  // Index 1 lies beyond the single preset slot, so the restore fails and PresetAt answers null.
  EXPECT_FALSE(plugin.RestorePreset(1));
  EXPECT_EQ(plugin.PresetAt(1), nullptr);
}

TEST(PluginBase, ReportLatencyStoresAndTellsTheHost) {
  TestPlugin plugin;
  // The negative latency is stored as 0, and the host is told 0.
  plugin.ReportLatency(120);
  plugin.ReportLatency(-3);
  EXPECT_EQ(plugin.GetLatency(), 0);
  EXPECT_THAT(plugin.log, ElementsAre("latency 120", "latency 0"));
}

} // namespace
