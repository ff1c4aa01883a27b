#include <cmath>
#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "dsp/oversampling.h"
#include "orvane_test_host.h"
#include "signals.h"

namespace tes::test {
namespace {

// Clipping happens at the oversampled rate; bringing the clipped signal back to the host rate may ring a little
// above the ceiling. Measured below 0.001 dB for the signals here (the look-ahead gain leaves little to clip).
constexpr double kDownsamplingOvershootDb = 0.05;

struct HostSetup {
  double sampleRate;
  int blockSize;
};

std::string SetupName(const testing::TestParamInfo<HostSetup>& info) {
  return std::to_string(static_cast<int>(info.param.sampleRate)) + "Hz_" + std::to_string(info.param.blockSize);
}

class OrvaneAtEverySetup : public testing::TestWithParam<HostSetup> {
protected:
  // Enough frames for the latency, a few blocks and some settling, kept short for sanitizer builds.
  std::size_t SignalFrames(const OrvaneTestHost& host) const {
    const auto settle = static_cast<std::size_t>(GetParam().sampleRate * 0.03);
    return static_cast<std::size_t>(host.Latency()) +
           std::max(settle, 2 * static_cast<std::size_t>(GetParam().blockSize));
  }
};

// Drains a feed as a meter does and answers how many samples had arrived.
template <typename Feed>
std::size_t TakeAll(Feed& feed) {
  return feed.Drain(feed.HistorySize(), 1);
}

void ExpectEveryFeedReceived(Orvane& plugin, std::size_t samples) {
  EXPECT_EQ(TakeAll(plugin.InputScopeFeed()), samples);
  EXPECT_EQ(TakeAll(plugin.OutputScopeFeed()), samples);
  EXPECT_EQ(TakeAll(plugin.InputMeterFeed()), samples);
  EXPECT_EQ(TakeAll(plugin.OutputMeterFeed()), samples);
  EXPECT_EQ(TakeAll(plugin.GainReductionFeed()), samples);
}

// One plug-in per host set-up (building one is the costly part), taken through its paths in turn.
TEST_P(OrvaneAtEverySetup, LimitsDelaysBypassesAndFeeds) {
  const auto [rate, block] = GetParam();
  OrvaneTestHost host(rate, block);
  Orvane& plugin = host.Plugin();
  const auto latency = static_cast<std::size_t>(host.Latency());
  ASSERT_GT(latency, 0u);
  const std::size_t frames = SignalFrames(host);
  const std::size_t factor = dsp::OversamplingFactor(rate);

  {
    SCOPED_TRACE("the measured delay is the reported latency");
    constexpr std::size_t position = 3;
    const StereoSignal output = host.Run(Impulse(frames, position, 0.5));
    EXPECT_EQ(ArgPeak(output.left), position + latency);
    EXPECT_EQ(ArgPeak(output.right), position + latency);
    // The anti-alias filters take the top of the band off the impulse, but at least the part below the cutoff
    // passes.
    EXPECT_GT(Peak(output.left), 0.5 * 2.0 * dsp::AntiAliasCutoff(rate) / rate - 0.02);
    EXPECT_LT(Peak(output.left), 0.52);
  }
  {
    SCOPED_TRACE("every oversampled sample reaches the five feeds");
    ExpectEveryFeedReceived(plugin, factor * frames);
  }
  {
    SCOPED_TRACE("loud signals stay below the threshold");
    constexpr double thresholdDb = -3.0;
    host.QueueParam(kParamThreshold, thresholdDb);
    const StereoSignal output = host.Run(StereoSignal{Sine(frames, 4.0, 997.0, rate), Sine(frames, 2.5, 1499.0, rate)});
    const double ceiling = DecibelsToGain(thresholdDb + kDownsamplingOvershootDb);
    EXPECT_LE(Peak(output.left), ceiling);
    EXPECT_LE(Peak(output.right), ceiling);
    // The limiter limits rather than mutes: the output comes close to the threshold.
    EXPECT_GT(Peak(output.left), DecibelsToGain(thresholdDb - 1.0));
    ExpectEveryFeedReceived(plugin, factor * frames);
  }
  const StereoSignal input{Sine(frames, 3.0, 440.0, rate), Sine(frames, 0.2, 660.0, rate)};
  const StereoSignal delayedInput{Delayed(input.left, latency), Delayed(input.right, latency)};
  {
    SCOPED_TRACE("the plug-in's own bypass passes the input delayed by the latency");
    plugin.Settings().bypassed.exchange(true);
    const StereoSignal output = host.Run(input);
    EXPECT_EQ(output.left, delayedInput.left);
    EXPECT_EQ(output.right, delayedInput.right);
    EXPECT_EQ(plugin.InputScopeFeed().Pending(), 0); // bypassed blocks feed nothing
    plugin.Settings().bypassed.exchange(false);
  }
  if (binding::HasHostBypass()) {
    SCOPED_TRACE("the host bypass passes the input delayed by the latency");
    host.QueueHostBypass(true);
    const StereoSignal output = host.Run(input);
    EXPECT_EQ(output.left, delayedInput.left);
    EXPECT_EQ(output.right, delayedInput.right);
    EXPECT_EQ(plugin.InputScopeFeed().Pending(), 0);
  }
  EXPECT_EQ(host.AudioThreadAllocations(), 0u);
}

INSTANTIATE_TEST_SUITE_P(HostSetups, OrvaneAtEverySetup,
                         testing::ValuesIn(std::vector<HostSetup>{{44100.0, 1},
                                                                  {44100.0, 64},
                                                                  {44100.0, 512},
                                                                  {44100.0, 4096},
                                                                  {48000.0, 1},
                                                                  {48000.0, 64},
                                                                  {48000.0, 512},
                                                                  {48000.0, 4096},
                                                                  {96000.0, 1},
                                                                  {96000.0, 64},
                                                                  {96000.0, 512},
                                                                  {96000.0, 4096}}),
                         SetupName);

} // namespace
} // namespace tes::test
