// Block processing at its edges: feeds nobody drains, blocks of no frames, channel layouts it does not take.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "allocation_counter.h"
#include "orvane_test_host.h"
#include "signals.h"

namespace tes::test {
namespace {

constexpr double kRate = 48000.0; // oversampled four times
constexpr int kBlock = 512;

TEST(OrvaneBlocks, FeedsNobodyDrainsFillUpAndProcessingGoesOn) {
  OrvaneTestHost host(kRate, kBlock);
  Orvane& plugin = host.Plugin();
  // 0.3 s: more than a meter feed holds (0.25 s), less than a scope feed (2.9 s).
  constexpr std::size_t frames = 14400;
  constexpr auto oversampled = static_cast<std::int64_t>(4 * frames);
  const std::vector<double> input = Sine(frames, 0.25, 1000.0, kRate);
  const StereoSignal output = host.Run(input);

  EXPECT_EQ(plugin.InputScopeFeed().Pending(), oversampled);
  EXPECT_EQ(plugin.OutputScopeFeed().Pending(), oversampled);
  EXPECT_EQ(plugin.GainReductionFeed().Pending(), oversampled);
  for (StereoScopeFeed* meter : {&plugin.InputMeterFeed(), &plugin.OutputMeterFeed()}) {
    // The queue's storage comes in blocks of 32: a full queue holds up to 31 more than the feed length.
    EXPECT_GE(meter->Pending(), 48000);
    EXPECT_LT(meter->Pending(), 48000 + 32);
    EXPECT_FALSE(meter->Push({0.0, 0.0}));
  }
  // Dropped feed samples do not touch the audio: a quiet sine passes at its level to the end.
  EXPECT_NEAR(Peak(output.left, frames - 2400), 0.25, 0.005);
  EXPECT_NEAR(Peak(output.right, frames - 2400), 0.25, 0.005);
  EXPECT_EQ(host.AudioThreadAllocations(), 0u);

  // The meter's first drain takes what waited, oldest first, and ends with the newest sample that fitted.
  StereoScopeFeed& meter = plugin.InputMeterFeed();
  const auto waiting = static_cast<std::size_t>(meter.Pending());
  EXPECT_EQ(meter.Drain(meter.HistorySize(), 1), waiting);
  EXPECT_EQ(meter.Pending(), 0);
}

TEST(OrvaneBlocks, BlockOfNoFramesFeedsNothing) {
  OrvaneTestHost host(kRate, kBlock);
  Orvane& plugin = host.Plugin();
  std::vector<double> left(4, 0.5), right(4, 0.5);
  double* io[2] = {left.data(), right.data()};
  host.QueueParam(kParamThreshold, -12.0);
  host.ProcessBlock(io, io, 0);
  EXPECT_EQ(host.AudioThreadAllocations(), 0u);
  EXPECT_EQ(left, std::vector<double>(4, 0.5));
  EXPECT_EQ(plugin.InputScopeFeed().Pending(), 0);
  EXPECT_EQ(plugin.GainReductionFeed().Pending(), 0);
  plugin.ProcessBlock(io, io, 0); // straight in, as a split or an empty host block reaches it
  EXPECT_EQ(plugin.OutputMeterFeed().Pending(), 0);

  // The change carried by the empty block is in force for the blocks that follow.
  const StereoSignal output = host.Run(Sine(9600, 1.0, 1000.0, kRate));
  EXPECT_NEAR(ToDecibels(Peak(output.left, 6000)), -12.0, 0.3);
  EXPECT_EQ(plugin.InputScopeFeed().Pending(), 4 * 9600);
}

// Hosts run the audio callback on a thread of their own, which has never pushed a message: the host's
// parameter changes (VST2: setParameter on that thread, outside the process call) must reach the model without
// registering that thread anywhere (no allocation), also on the first block after a rebuild, and must take
// effect.
TEST(OrvaneBlocks, HostChangesOnAFreshAudioThreadAllocateNothing) {
  OrvaneTestHost host(kRate, kBlock);
  host.Restart(44100.0, kBlock); // new units, new queues
  Orvane& plugin = host.Plugin();
  std::vector<double> left(kBlock, 1.0), right(kBlock, 1.0);
  for (int k = 0; k < kNumParams; ++k) {
    host.QueueParam(static_cast<ParamIndex>(k), plugin.ParamAt(k)->Value());
  }
  host.QueueParam(kParamThreshold, -12.0);
  std::thread audio([&] {
    double* io[2] = {left.data(), right.data()};
    for (int block = 0; block < 40; ++block) {
      std::fill(left.begin(), left.end(), block % 2 == 0 ? 1.0 : -1.0);
      std::fill(right.begin(), right.end(), block % 2 == 0 ? 1.0 : -1.0);
      host.ProcessBlock(io, io, kBlock);
    }
  });
  audio.join();
  EXPECT_EQ(host.AudioThreadAllocations(), 0u);
  // The -12 dB threshold is in force (the default sits at -1 dB).
  EXPECT_LT(ToDecibels(std::max(Peak(left, 0), Peak(right, 0))), -11.5);
}

} // namespace
} // namespace tes::test
