// A block of 0 frames processes nothing: it leaves the output untouched and the unit's state as it was, in
// every unit that holds state across blocks.

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "dsp/amplifier.h"
#include "dsp/audio_unit.h"
#include "dsp/delay.h"
#include "dsp/detector.h"
#include "dsp/gain.h"
#include "dsp/look_ahead_limiter.h"
#include "dsp/multi_channel_buffer.h"
#include "dsp/param_smoother.h"
#include "dsp/protocol.h"
#include "tests/dsp/limiter_test_support.h"

namespace tes::dsp {
namespace {

using test::Signal;

constexpr std::size_t kChannels = 2;
constexpr std::size_t kBlock = 64;
constexpr std::size_t kBlocks = 40;
constexpr double kUntouched = 42.0;

// Runs two units built alike over the same signal; the second also gets a block of 0 frames before every
// block. Their outputs must agree frame for frame, and the empty blocks must write nothing.
template <typename Protocol, typename Make>
void ExpectEmptyBlocksChangeNothing(const Make& make, const typename Protocol::Message& message) {
  auto plain = make();
  auto interrupted = make();
  IAudioProcessor<double, Protocol>& a = *plain;
  IAudioProcessor<double, Protocol>& b = *interrupted;
  a.PushMessage(message);
  b.PushMessage(message);
  const Signal input = test::RandomSignal(81, kChannels, kBlock * kBlocks, 2.0);
  MultiChannelBuffer<double> in(kChannels, kBlock);
  MultiChannelBuffer<double> outA(kChannels, kBlock);
  MultiChannelBuffer<double> outB(kChannels, kBlock);
  for (std::size_t block = 0; block < kBlocks; ++block) {
    test::LoadFrames(input, block * kBlock, kBlock, in);
    for (std::size_t c = 0; c < kChannels; ++c) {
      for (double& x : outB.GetChannel(c)) {
        x = kUntouched;
      }
    }
    b.DrainMessages();
    b.Process({0, &in, &outB, nullptr});
    for (std::size_t c = 0; c < kChannels; ++c) {
      for (const double x : outB.GetChannel(c)) {
        ASSERT_EQ(x, kUntouched) << "empty block before block " << block;
      }
    }
    a.DrainMessages();
    a.Process({kBlock, &in, &outA, nullptr});
    b.Process({kBlock, &in, &outB, nullptr});
    for (std::size_t c = 0; c < kChannels; ++c) {
      for (std::size_t j = 0; j < kBlock; ++j) {
        ASSERT_EQ(outA.GetChannel(c)[j], outB.GetChannel(c)[j]) << "block " << block << " frame " << j;
      }
    }
  }
}

TEST(EmptyBlock, DelayChangesNothing) {
  ExpectEmptyBlocksChangeNothing<DelayProtocol>([] { return std::make_unique<Delay<double>>(kChannels, 10, 20); },
                                                SetDelaySamples{17});
}

TEST(EmptyBlock, GainChangesNothingAlsoNotTheGlide) {
  ExpectEmptyBlocksChangeNothing<GainProtocol>(
      [] { return std::make_unique<Gain<double>>(std::make_unique<FilteredSmoother<double>>(48000.0), 1.0, kBlock); },
      SetGain<double>{0.25});
}

// The limiter also covers its detector (hold, release, running means) and its amplifier's output glide.
TEST(EmptyBlock, LookAheadLimiterChangesNothing) {
  // Each limiter's detector keeps a pointer to its gain-reduction vector: they outlive the limiters.
  std::vector<std::unique_ptr<std::vector<double>>> reductions;
  const auto make = [&reductions] {
    reductions.push_back(std::make_unique<std::vector<double>>(kBlock, 1.0));
    auto limiter = std::make_unique<LookAheadLimiter<double, double>>(
        std::make_unique<Detector>(reductions.back().get(), 30, std::pair<std::size_t, std::size_t>{30, 90}, 0,
                                   kChannels, kBlock),
        std::make_unique<Amplifier>(kChannels, kBlock, 48000.0), kChannels, kBlock, 90);
    limiter->PushMessage(SetOutputGain<double>{0.5});
    limiter->PushMessage(SetReleaseSamples{500});
    return limiter;
  };
  ExpectEmptyBlocksChangeNothing<LimiterProtocol>(make, SetThreshold<double>{0.5});
}

} // namespace
} // namespace tes::dsp
