#include <cmath>
#include <cstddef>
#include <memory>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "orvane_test_host.h"
#include "plugin/orvane.h"
#include "signals.h"

namespace tes::test {
namespace {

TEST(OrvaneLifecycle, FreshPluginIsBuiltForTheFrameworkDefaults) {
  Orvane plugin;
  EXPECT_EQ(plugin.GetLatencySamples(), 0);
  EXPECT_EQ(plugin.DspSampleRate(), 48000.0);
  EXPECT_EQ(plugin.DspBlockSize(), 0);
  EXPECT_EQ(plugin.InputScopeFeed().HistorySize(), static_cast<std::size_t>(std::ceil(2.9 * 192000.0)));
  EXPECT_EQ(plugin.OutputScopeFeed().HistorySize(), plugin.InputScopeFeed().HistorySize());
  EXPECT_EQ(plugin.GainReductionFeed().HistorySize(), plugin.InputScopeFeed().HistorySize());
  EXPECT_EQ(plugin.InputMeterFeed().HistorySize(), 48000u);
  EXPECT_EQ(plugin.OutputMeterFeed().HistorySize(), 48000u);
  EXPECT_EQ(plugin.ModelLatencies().size(), 1u);
  EXPECT_EQ(plugin.Settings().active_limiter_model.load(), 0);
  EXPECT_FALSE(plugin.Settings().bypassed.load());
  EXPECT_EQ(plugin.Settings().gain_mode.load(), kGainModeCompensate);
  EXPECT_EQ(plugin.Settings().theme_selection.load(), 0);
  EXPECT_EQ(plugin.Settings().scale_selection.load(), 2);
  for (int k = 0; k < kNumParams; ++k) {
    const ParamSpec& spec = kParamSpecs[static_cast<std::size_t>(k)];
    const iplug::IParam* param = plugin.ParamAt(k);
    EXPECT_STREQ(param->Name(), spec.name.data());
    EXPECT_STREQ(param->GetLabel(), spec.unitLabel.data());
    EXPECT_EQ(param->Value(), spec.defaultValue);
    EXPECT_EQ(param->GetMin(), spec.minValue);
    EXPECT_EQ(param->GetMax(), spec.maxValue);
    EXPECT_EQ(param->GetStep(), spec.step);
    EXPECT_EQ(param->Unit(), spec.unitCode);
    EXPECT_TRUE(param->CanAutomate());
  }
  EXPECT_EQ(plugin.Config().uniqueId, 0x4F72766E);
  EXPECT_EQ(plugin.Config().makerId, 0x5473726F);
  EXPECT_EQ(plugin.Config().vendorVersion, 0x00010001);
}

TEST(OrvaneLifecycle, FeedsFollowTheOversampledRate) {
  struct Case {
    double rate;
    std::size_t scope, meter;
  };
  for (const Case c : {Case{44100.0, 511560, 44100}, Case{48000.0, 556800, 48000}, Case{96000.0, 556800, 48000},
                       Case{32000.0, 742400, 64000}, Case{192000.0, 556800, 48000}}) {
    SCOPED_TRACE(c.rate);
    EXPECT_EQ(ScopeFeedLength(c.rate), c.scope);
    EXPECT_EQ(MeterFeedLength(c.rate), c.meter);
  }
  EXPECT_EQ(ScopeFeedLength(std::nan("")), 0u);
}

TEST(OrvaneLifecycle, ResetRebuildsOnlyWhenRateOrBlockSizeChange) {
  Orvane plugin;
  int latencyReports = 0;
  iplug::VST3HostHooks hooks;
  hooks.latencyChanged = [&latencyReports](int) { ++latencyReports; };
  plugin.SetHostHooks(hooks);
  ASSERT_TRUE(plugin.Initialize());

  ASSERT_TRUE(plugin.SetupProcessing(44100.0, 512));
  EXPECT_EQ(latencyReports, 1);
  EXPECT_EQ(plugin.DspBlockSize(), 512);
  EXPECT_EQ(plugin.InputScopeFeed().HistorySize(), 511560u);
  EXPECT_EQ(plugin.GetLatencySamples(), static_cast<int>(plugin.ModelLatencies()[0]));

  ASSERT_TRUE(plugin.SetupProcessing(44100.0, 512));
  plugin.OnReset();
  EXPECT_EQ(latencyReports, 1); // nothing changed: the DSP and its state stay

  ASSERT_TRUE(plugin.SetActive(true));
  ASSERT_TRUE(plugin.SetProcessing(true));
  std::vector<double> left(512, 0.25), right(512, 0.25);
  double* io[2] = {left.data(), right.data()};
  plugin.Process(io, 2, io, 2, 512, {});
  EXPECT_EQ(plugin.InputScopeFeed().Pending(), 2048);
  ASSERT_TRUE(plugin.SetProcessing(false));

  ASSERT_TRUE(plugin.SetupProcessing(44100.0, 256)); // only the block size changes
  EXPECT_EQ(latencyReports, 2);
  EXPECT_EQ(plugin.DspBlockSize(), 256);
  EXPECT_EQ(plugin.InputScopeFeed().Pending(), 0); // old samples are gone
}

TEST(OrvaneLifecycle, AutomationJsonStoresNamedValuesClamped) {
  Orvane plugin;
  plugin.ApplyAutomationJson(nlohmann::json{{"drive", 30}, {"unknown", 1}, {"Hal:saturate", 12.5}});
  EXPECT_EQ(plugin.ParamAt(kParamDrive)->Value(), 20.0);
  EXPECT_EQ(plugin.ParamAt(kParamSaturate)->Value(), 12.5);
  EXPECT_EQ(plugin.ParamAt(kParamThreshold)->Value(), -1.0);

  plugin.ApplyAutomationJson(nlohmann::json::array({1, 2}));
  EXPECT_EQ(plugin.ParamAt(kParamDrive)->Value(), 20.0);

  EXPECT_THROW(plugin.ApplyAutomationJson(nlohmann::json{{"drive", 3}, {"threshold", "x"}, {"normalize", -4}}),
               nlohmann::json::type_error);
  EXPECT_EQ(plugin.ParamAt(kParamDrive)->Value(), 3.0);   // before the bad member, in index order
  EXPECT_EQ(plugin.ParamAt(kParamNormalize)->Value(), -1.0); // after it
  EXPECT_THROW(plugin.ApplyAutomationJson(nlohmann::json{{"drive", true}}), nlohmann::json::type_error);
}

TEST(OrvaneLifecycle, ResetSendsEveryParameterToTheNewUnits) {
  Orvane plugin;
  ASSERT_TRUE(plugin.Initialize());
  // Stored without telling anyone: only the reset's re-sending brings them to the DSP built by the set-up.
  plugin.ParamAt(kParamThreshold)->Set(-12.0);
  plugin.ParamAt(kParamCompensate)->Set(3.0);
  ASSERT_TRUE(plugin.SetupProcessing(48000.0, 256) && plugin.SetActive(true) && plugin.SetProcessing(true));
  std::vector<double> left = Sine(256 * 40, 1.0, 1000.0, 48000.0), right = left;
  for (std::size_t done = 0; done < left.size(); done += 256) {
    double* io[2] = {left.data() + done, right.data() + done};
    plugin.Process(io, 2, io, 2, 256, {});
  }
  EXPECT_NEAR(ToDecibels(Peak(left, 6000)), -9.0, 0.3);
}

TEST(OrvaneLifecycle, UnknownGainModeSendsNoOutputGain) {
  OrvaneTestHost host(48000.0, 512);
  host.Plugin().Settings().gain_mode.exchange(static_cast<GainMode>(2));
  host.Plugin().ApplySettings();
  host.QueueParam(kParamThreshold, -9.0);
  host.QueueParam(kParamCompensate, 6.0);
  const StereoSignal output = host.Run(Sine(9600, 1.0, 1000.0, 48000.0));
  EXPECT_NEAR(ToDecibels(Peak(output.left, 6000)), -9.0, 0.3);
}

} // namespace
} // namespace tes::test
