/*
 * Tests FilteredSmoother, which rests at 1.0 and glides toward a target one value per Next call,
 * and Gain, which scales every channel of a block by one smoother value per frame. The smoother
 * tests pin the exact first step, the glide length at three rates and what re-targeting does. The
 * Gain tests run Process through a ProcessContext and compare each frame with a separately stepped
 * reference smoother. Settings reach Gain either queued with PushMessage and applied by
 * DrainMessages, or at once with HandleMessage. Both paths are checked, along with moves, in-place
 * buffers, oversized blocks and allocation-free audio calls.
 */
#include "dsp/gain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <numbers>
#include <ostream>
#include <utility>
#include <vector>

#include "dsp/multi_channel_buffer.h"
#include "dsp/param_smoother.h"
#include "dsp/process_context.h"
#include "tests/support/allocation_counter.h"

namespace tes::dsp {
namespace {

// Calls Next() until it hands out the target; returns the number of calls, counting the one that ends it.
std::size_t GlideLength(FilteredSmoother<double>& smoother, double target) {
  std::size_t calls = 0;
  // Starts from the resting value 1.0; the caller's first step already lies closer than that, so
  // the strictly-closer check still holds on the next call.
  double previous = 1.0;
  while (true) {
    const double value = smoother.Next();
    ++calls;
    if (value == target) {
      return calls;
    }
    // Each value must be strictly nearer the target than the one before, so an overshoot or a
    // stall fails here.
    EXPECT_LT(std::abs(value - target), std::abs(previous - target)) << "not approaching at call " << calls;
    previous = value;
    // Bounds the loop, so a smoother that never lands exactly fails instead of hanging.
    if (calls > 1000000) {
      ADD_FAILURE() << "glide never ends";
      return calls;
    }
  }
}

struct GlideCase {
  double sampleRate;
  std::size_t calls;
};

// Names each instance by its rate in the test output.
void PrintTo(const GlideCase& test, std::ostream* out) { *out << test.sampleRate << " Hz"; }

class FilteredSmootherGlide : public testing::TestWithParam<GlideCase> {};

TEST_P(FilteredSmootherGlide, EndsExactlyOnTheTargetAfterAbout73Ms) {
  const auto [sampleRate, calls] = GetParam();
  for (const double target : {0.5, 2.0, 0.0}) {
    FilteredSmoother<double> smoother(sampleRate);
    smoother.SetTarget(target);
    // p is the fraction of the distance covered by the first step: at 48000 Hz, 2π·20/48000·1.0001
    // ≈ 0.0026183, so gliding to 0.5 the first value is 1 − 0.5·0.0026183 ≈ 0.99869.
    const double p = 2.0 * std::numbers::pi * 20.0 / sampleRate * 1.0001;
    const double first = smoother.Next();
    EXPECT_NEAR(first, 1.0 + (target - 1.0) * p, 1e-15);
    // The +1 counts the first call made above; 3514 calls at 48000 Hz, 3228 at 44100 and 14068 at
    // 192000 are each about 73 ms. Target 0.0 is included as well, so the glide must land exactly
    // rather than approach forever.
    EXPECT_EQ(GlideLength(smoother, target) + 1, calls) << "target " << target;
    // Once landed, the value must stay exactly on the target.
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(smoother.Next(), target);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, FilteredSmootherGlide,
                         testing::Values(GlideCase{48000.0, 3514}, GlideCase{44100.0, 3228},
                                         GlideCase{192000.0, 14068}));

TEST(FilteredSmoother, AtRestReturnsItsTarget) {
  FilteredSmoother<double> smoother(48000.0);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(smoother.Next(), 1.0);
  }
  smoother.SetTarget(1.0); // the value it rests on: no glide
  EXPECT_EQ(smoother.Next(), 1.0);
}

TEST(FilteredSmoother, SameTargetAgainDoesNotRestartTheGlide) {
  FilteredSmoother<double> smoother(48000.0);
  FilteredSmoother<double> undisturbed(48000.0);
  smoother.SetTarget(0.25);
  undisturbed.SetTarget(0.25);
  for (int i = 0; i < 4000; ++i) {
    // Re-sending the same target at calls 100 and 2000 must change nothing: every value equals
    // that of a smoother told only once.
    if (i == 100 || i == 2000) {
      smoother.SetTarget(0.25);
    }
    ASSERT_EQ(smoother.Next(), undisturbed.Next()) << "call " << i;
  }
}

TEST(FilteredSmoother, NewTargetMidGlideStartsFromTheLastValueWithoutAJump) {
  const double rate = 48000.0;
  const double p = 2.0 * std::numbers::pi * 20.0 / rate * 1.0001;
  FilteredSmoother<double> smoother(rate);
  smoother.SetTarget(0.0);
  double last = 0.0;
  for (int i = 0; i < 500; ++i) {
    last = smoother.Next();
  }
  smoother.SetTarget(2.0);
  // The new glide steps from the last value handed out, by the same fraction p, not from 1.0 or
  // from the old target.
  EXPECT_NEAR(smoother.Next(), last + (2.0 - last) * p, 1e-12);
}

TEST(FilteredSmoother, RateNotFiniteAndAboveZeroEndsGlidesAtOnce) {
  // Zero, negative, NaN and infinite rates all make the very first Next return the target.
  for (const double rate :
       {0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    FilteredSmoother<double> smoother(rate);
    smoother.SetTarget(0.5);
    EXPECT_EQ(smoother.Next(), 0.5) << "rate " << rate;
  }
}

class GainTest : public testing::Test {
protected:
  static constexpr double kRate = 48000.0;
  static constexpr std::size_t kMaxFrames = 64;

  static Gain<double> MakeGain(std::size_t maxFrames = kMaxFrames) {
    // Each Gain owns its smoother at 48000 Hz, starts at 1.0 and is sized for kMaxFrames frames
    // per block.
    return Gain<double>(std::make_unique<FilteredSmoother<double>>(kRate), 1.0, maxFrames);
  }

  // Channel c, frame j holds a distinct value, so mixed-up channels or frames show.
  static MultiChannelBuffer<double> Ramp(std::size_t channels, std::size_t frames) {
    MultiChannelBuffer<double> buffer(channels, frames);
    for (std::size_t c = 0; c < channels; ++c) {
      for (std::size_t j = 0; j < frames; ++j) {
        // For example, channel 1, frame 2 holds 0.5 + 0.02 − 1 = −0.48.
        buffer.GetChannel(c)[j] = 0.5 + static_cast<double>(j) * 0.01 - static_cast<double>(c);
      }
    }
    return buffer;
  }

  // Expects output = input x the reference smoother's next values, one per frame for all channels.
  static void ExpectScaled(const MultiChannelBuffer<double>& input, const MultiChannelBuffer<double>& output,
                           std::size_t frames, FilteredSmoother<double>& reference) {
    for (std::size_t j = 0; j < frames; ++j) {
      // One factor per frame, shared by every channel, matching a Gain that steps its smoother
      // once per frame.
      const double factor = reference.Next();
      for (std::size_t c = 0; c < input.GetNumChannels(); ++c) {
        // ASSERT_DOUBLE_EQ allows a few ulps of difference, so the order of multiplication inside
        // Gain may differ.
        ASSERT_DOUBLE_EQ(output.GetChannel(c)[j], input.GetChannel(c)[j] * factor) << c << "," << j;
      }
    }
  }

  // Processes one block of a ramp and expects it scaled by a fresh smoother gliding from 1.0 to `target`.
  static void ExpectBlockGlidesFromUnity(Gain<double>& gain, double target, std::size_t frames) {
    const auto input = Ramp(2, frames);
    MultiChannelBuffer<double> output(2, frames);
    gain.Process({frames, &input, &output, nullptr});
    // A fresh reference starts at 1.0, so the Gain must be exactly at the start of its glide when
    // the block begins.
    FilteredSmoother<double> reference(kRate);
    reference.SetTarget(target);
    ExpectScaled(input, output, frames, reference);
  }
};

TEST_F(GainTest, StartsAtUnity) {
  Gain<double> gain = MakeGain();
  gain.DrainMessages();
  // Nothing was pushed, so draining leaves the target at 1.0 and every frame passes unchanged.
  ExpectBlockGlidesFromUnity(gain, 1.0, kMaxFrames);
}

TEST_F(GainTest, PushedTargetGlidesFromTheNextBlockAndTheLastPushWins) {
  Gain<double> gain = MakeGain();
  const auto input = Ramp(2, kMaxFrames);
  MultiChannelBuffer<double> output(2, kMaxFrames);
  gain.PushMessage(SetGain<double>{4.0});
  gain.PushMessage(SetGain<double>{0.5});

  gain.Process({kMaxFrames, &input, &output, nullptr}); // not drained yet: still at rest
  FilteredSmoother<double> reference(kRate);
  // The reference has no target set, so it stays at 1.0 just like the undrained Gain.
  ExpectScaled(input, output, kMaxFrames, reference);

  // Only the last pushed value, 0.5, shapes the glide once drained; the 4.0 never shows.
  reference.SetTarget(0.5);
  for (int block = 0; block < 80; ++block) { // 5120 frames: through the whole glide
    // Draining again each block finds an empty queue, so the glide is not restarted.
    gain.DrainMessages();
    gain.Process({kMaxFrames, &input, &output, nullptr});
    ExpectScaled(input, output, kMaxFrames, reference);
  }
  // 80 blocks of 64 frames outlast the 3514-frame glide, so the factor is now exactly 0.5.
  EXPECT_EQ(output.GetChannel(1)[0], input.GetChannel(1)[0] * 0.5);
}

TEST_F(GainTest, HandleMessageRestartsTheGlideAtOnce) {
  Gain<double> gain = MakeGain();
  // HandleMessage needs no drain: the very next block already glides.
  gain.HandleMessage(SetGain<double>{0.25});
  ExpectBlockGlidesFromUnity(gain, 0.25, kMaxFrames);
}

TEST_F(GainTest, ZeroFramesLeaveTheSmootherAlone) {
  Gain<double> gain = MakeGain();
  gain.PushMessage(SetGain<double>{0.5});
  gain.DrainMessages();
  // A zero-frame block must not advance the smoother, so the following full block still starts the
  // glide from 1.0.
  ExpectBlockGlidesFromUnity(gain, 0.5, 0);
  ExpectBlockGlidesFromUnity(gain, 0.5, kMaxFrames);
}

TEST_F(GainTest, InPlaceMatchesSeparateBuffers) {
  Gain<double> separate = MakeGain();
  Gain<double> inPlace = MakeGain();
  const auto input = Ramp(2, kMaxFrames);
  MultiChannelBuffer<double> output(2, kMaxFrames);
  auto buffer = Ramp(2, kMaxFrames);
  for (Gain<double>* gain : {&separate, &inPlace}) {
    gain->PushMessage(SetGain<double>{0.1});
    gain->DrainMessages();
  }
  separate.Process({kMaxFrames, &input, &output, nullptr});
  // Input and output are the same buffer here, so each sample is overwritten by its own scaled
  // value.
  inPlace.Process({kMaxFrames, &buffer, &buffer, nullptr});
  for (std::size_t c = 0; c < 2; ++c) {
    for (std::size_t j = 0; j < kMaxFrames; ++j) {
      EXPECT_EQ(buffer.GetChannel(c)[j], output.GetChannel(c)[j]);
    }
  }
}

TEST_F(GainTest, BlockLongerThanMaxFramesIsProcessedWhole) {
  Gain<double> gain = MakeGain(16);
  gain.PushMessage(SetGain<double>{2.0});
  gain.DrainMessages();
  // 100 frames against a maxFrames of 16: the block must still come out as one continuous glide.
  ExpectBlockGlidesFromUnity(gain, 2.0, 100);
}

TEST_F(GainTest, MovedGainKeepsItsTarget) {
  Gain<double> source = MakeGain();
  source.PushMessage(SetGain<double>{0.5});
  Gain<double> gain = MakeGain();
  // The message queued on `source` travels with the move and is applied by the drain on `gain`.
  gain = std::move(source);
  gain.DrainMessages();
  ExpectBlockGlidesFromUnity(gain, 0.5, kMaxFrames);
}

TEST_F(GainTest, AudioPathAllocatesNothing) {
  Gain<double> gain = MakeGain();
  auto buffer = Ramp(2, kMaxFrames);
  // The guard counts heap allocations made while it lives; pushing, draining, handling and
  // processing must make none.
  test::AllocationGuard guard;
  for (int block = 0; block < 10; ++block) {
    // Block 0 pushes 0.0; each drained target is then replaced by the HandleMessage below.
    gain.PushMessage(SetGain<double>{0.1 * block});
    gain.DrainMessages();
    gain.HandleMessage(SetGain<double>{0.2});
    gain.Process({kMaxFrames, &buffer, &buffer, nullptr});
  }
  EXPECT_EQ(guard.Count(), 0u);
}

} // namespace
} // namespace tes::dsp
