#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "allocation_counter.h"
#include "orvane_test_host.h"
#include "plugin/orvane.h"
#include "plugin/zeroed_pages.h"
#include "signals.h"

namespace tes::test {
namespace {

TEST(OrvaneLifecycle, FreshPluginIsBuiltForTheFrameworkDefaults) {
  const std::unique_ptr<Orvane> made = binding::MakePlugin();
  Orvane& plugin = *made;
  EXPECT_EQ(plugin.GetLatency(), 0);
  EXPECT_EQ(plugin.DspSampleRate(), 48000.0);
  EXPECT_EQ(plugin.DspBlockSize(), 0);
  EXPECT_EQ(plugin.InputScopeFeed().HistorySize(), static_cast<std::size_t>(std::ceil(2.9 * 192000.0)));
  EXPECT_EQ(plugin.OutputScopeFeed().HistorySize(), plugin.InputScopeFeed().HistorySize());
  EXPECT_EQ(plugin.GainReductionFeed().HistorySize(), plugin.InputScopeFeed().HistorySize());
  EXPECT_EQ(plugin.InputMeterFeed().HistorySize(), 48000u);
  EXPECT_EQ(plugin.OutputMeterFeed().HistorySize(), 48000u);
  // Half a second of room for samples no display took yet; a meter's room is as long as its history.
  EXPECT_EQ(plugin.InputScopeFeed().Room(), 96000u);
  EXPECT_EQ(plugin.GainReductionFeed().Room(), 96000u);
  EXPECT_EQ(plugin.OutputMeterFeed().Room(), 48000u);
  EXPECT_EQ(plugin.ModelLatencies().size(), 1u);
  EXPECT_EQ(plugin.Settings().active_limiter_model.load(), 0);
  EXPECT_FALSE(plugin.Settings().bypassed.load());
  EXPECT_EQ(plugin.Settings().gain_mode.load(), kGainModeCompensate);
  EXPECT_EQ(plugin.Settings().theme_selection.load(), 0);
  EXPECT_EQ(plugin.Settings().scale_selection.load(), 2);
  // Parameters and configuration as a host sees them: OrvaneHostContract.
}

TEST(OrvaneLifecycle, FeedsFollowTheOversampledRate) {
  struct Case {
    double rate;
    std::size_t scope, meter, room;
  };
  for (const Case c :
       {Case{44100.0, 511560, 44100, 88200}, Case{48000.0, 556800, 48000, 96000}, Case{96000.0, 556800, 48000, 96000},
        Case{32000.0, 742400, 64000, 128000}, Case{192000.0, 556800, 48000, 96000}}) {
    SCOPED_TRACE(c.rate);
    EXPECT_EQ(ScopeFeedLength(c.rate), c.scope);
    EXPECT_EQ(MeterFeedLength(c.rate), c.meter);
    EXPECT_EQ(ScopeFeedRoom(c.rate), c.room);
  }
  EXPECT_EQ(ScopeFeedLength(std::nan("")), 0u);
  EXPECT_EQ(ScopeFeedRoom(std::nan("")), 0u);
}

TEST(OrvaneLifecycle, EachSetUpRebuildsForItsRateAndBlockSize) {
  struct SetUp {
    double rate;
    int block;
    bool rebuilds;
    std::size_t scope, meter, perBlock; // feed lengths, oversampled samples a full block feeds
  };
  const SetUp steps[] = {
      {44100.0, 512, true, 511560, 44100, 2048},
      {44100.0, 512, false, 511560, 44100, 2048}, // nothing changed: the DSP and its state stay
      {44100.0, 256, true, 511560, 44100, 1024},  // only the block size changed
      {96000.0, 512, true, 556800, 48000, 1024},
      {32000.0, 256, true, 742400, 64000, 2048},
      {32000.0, 300, true, 742400, 64000, 2400},
  };
  const std::unique_ptr<Orvane> made = binding::MakePlugin();
  Orvane& plugin = *made;
  int latencyReports = 0;
  binding::CountLatencyReports(plugin, latencyReports);
  binding::Open(plugin);
  int expectedReports = 0;
  double lastRate = plugin.SampleRate();
  int lastBlock = plugin.BlockSize();
  for (const SetUp& s : steps) {
    SCOPED_TRACE(testing::Message() << s.rate << " Hz, " << s.block);
    ASSERT_TRUE(binding::Start(plugin, s.rate, s.block));
    WaitUntilZeroedPagesResident(); // the feeds take blocks once their pages are in
    expectedReports += binding::RebuildsForSetUp(s.rate != lastRate, s.block != lastBlock);
    EXPECT_EQ(s.rebuilds, s.rate != lastRate || s.block != lastBlock);
    lastRate = s.rate;
    lastBlock = s.block;
    EXPECT_EQ(latencyReports, expectedReports);
    EXPECT_EQ(plugin.DspSampleRate(), s.rate);
    EXPECT_EQ(plugin.DspBlockSize(), s.block);
    EXPECT_EQ(plugin.GetLatency(), static_cast<int>(plugin.ModelLatencies().at(0)));
    EXPECT_EQ(plugin.InputScopeFeed().HistorySize(), s.scope);
    EXPECT_EQ(plugin.GainReductionFeed().HistorySize(), s.scope);
    EXPECT_EQ(plugin.OutputMeterFeed().HistorySize(), s.meter);

    const std::int64_t before = plugin.OutputScopeFeed().Pending();
    if (s.rebuilds) {
      EXPECT_EQ(before, 0); // the old samples are gone
    }
    std::vector<double> left(static_cast<std::size_t>(s.block), 0.5), right = left;
    double* io[2] = {left.data(), right.data()};
    binding::Process(plugin, io, io, s.block);
    EXPECT_EQ(plugin.OutputScopeFeed().Pending() - before, static_cast<std::int64_t>(s.perBlock));
    EXPECT_EQ(plugin.InputMeterFeed().Pending() - before, static_cast<std::int64_t>(s.perBlock));
    {
      AllocationGuard guard;
      binding::Stop(plugin); // a reset with nothing changed: the feeds keep their samples
      EXPECT_EQ(guard.Count(), 0u) << "hosts may stop on their audio thread";
    }
    EXPECT_EQ(plugin.OutputScopeFeed().Pending() - before, static_cast<std::int64_t>(s.perBlock));
  }
}

// The framework's rate setter, which the bindings guard, for a test that sets what no host can.
struct UncheckedFramework : iplug::IPlugProcessor {
  using IPlugProcessor::SetSampleRate;
};

void SetSampleRateUnchecked(Orvane& plugin, double rate) { (plugin.*&UncheckedFramework::SetSampleRate)(rate); }

TEST(OrvaneLifecycle, FailedResetSilencesAndIsRetried) {
  const std::unique_ptr<Orvane> made = binding::MakePlugin();
  Orvane& plugin = *made;
  binding::Open(plugin);
  ASSERT_TRUE(binding::Start(plugin, 48000.0, 256));
  std::vector<double> left(256, 0.5), right(256, 0.5);
  double* io[2] = {left.data(), right.data()};

  // The converters refuse an infinite rate: the rebuild fails after the feeds and buffers were replaced.
  SetSampleRateUnchecked(plugin, std::numeric_limits<double>::infinity());
  EXPECT_THROW(plugin.OnReset(), std::invalid_argument);
  binding::Process(plugin, io, io, 256);
  EXPECT_EQ(left, std::vector<double>(256, 0.0));
  EXPECT_EQ(right, std::vector<double>(256, 0.0));
  // The same values again are not taken as already built.
  EXPECT_THROW(plugin.OnReset(), std::invalid_argument);

  SetSampleRateUnchecked(plugin, 48000.0);
  plugin.OnReset();
  WaitUntilZeroedPagesResident();
  EXPECT_EQ(plugin.DspBlockSize(), 256);
  EXPECT_EQ(plugin.InputScopeFeed().HistorySize(), 556800u);
  std::fill(left.begin(), left.end(), 0.5);
  std::fill(right.begin(), right.end(), 0.5);
  binding::Process(plugin, io, io, 256);
  EXPECT_EQ(plugin.InputScopeFeed().Pending(), 1024);
}

TEST(OrvaneLifecycle, ResetSendsEveryParameterToTheNewUnits) {
  const std::unique_ptr<Orvane> made = binding::MakePlugin();
  Orvane& plugin = *made;
  binding::Open(plugin);
  // Stored without telling anyone: only the reset's re-sending brings them to the DSP built by the set-up.
  plugin.ParamAt(kParamThreshold)->Set(-12.0);
  plugin.ParamAt(kParamCompensate)->Set(3.0);
  ASSERT_TRUE(binding::Start(plugin, 48000.0, 256));
  std::vector<double> left = Sine(std::size_t{256} * 40, 1.0, 1000.0, 48000.0), right = left;
  for (std::size_t done = 0; done < left.size(); done += 256) {
    double* io[2] = {left.data() + done, right.data() + done};
    binding::Process(plugin, io, io, 256);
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
