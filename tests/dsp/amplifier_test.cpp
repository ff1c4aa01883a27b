#include "dsp/amplifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <variant>
#include <vector>

#include "dsp/multi_channel_buffer.h"
#include "dsp/param_smoother.h"
#include "dsp/process_context.h"
#include "dsp/protocol.h"

namespace tes::dsp {
namespace {

using Message = LimiterProtocol::Message;

constexpr double kRate = 192000.0;

// One amplifier block over two channels: output[c][j] for input[c][j] and gain[c][j].
struct AmplifierRig {
  explicit AmplifierRig(std::size_t frames)
      : frames(frames), amplifier(2, frames, kRate), input(2, frames), gain(2, frames), output(2, frames) {}

  void Process() { amplifier.Process({frames, &input, &output, &gain}); }

  std::size_t frames;
  Amplifier amplifier;
  MultiChannelBuffer<double> input;
  MultiChannelBuffer<double> gain;
  MultiChannelBuffer<double> output;
};

// The product of audio and gain is clipped at +-ceiling, each channel with its own gains.
TEST(Amplifier, ClipsTheProductAtTheCeiling) {
  struct Case {
    double sample;
    double gain;
    double expected; // with the ceiling at 0.5
  };
  const Case cases[] = {
      {0.25, 1.0, 0.25},
      {0.5, 1.0, 0.5},
      {0.6, 1.0, 0.5},
      {-0.6, 1.0, -0.5},
      {2.0, 0.25, 0.5},
      {2.0, 0.2, 0.4},
      {-3.0, 0.125, -0.375},
      {-8.0, 0.5, -0.5},
      {0.0, 0.3, 0.0},
      {1e300, 1.0, 0.5},
      {std::numeric_limits<double>::infinity(), 1.0, 0.5},
  };
  const std::size_t n = std::size(cases);
  AmplifierRig rig(n);
  rig.amplifier.HandleMessage(SetThreshold<double>{0.5});
  for (std::size_t j = 0; j < n; ++j) {
    rig.input.GetChannel(0)[j] = cases[j].sample;
    rig.gain.GetChannel(0)[j] = cases[j].gain;
    rig.input.GetChannel(1)[j] = -cases[j].sample;
    rig.gain.GetChannel(1)[j] = cases[j].gain;
  }
  rig.Process();
  for (std::size_t j = 0; j < n; ++j) {
    EXPECT_EQ(rig.output.GetChannel(0)[j], cases[j].expected) << cases[j].sample << " x " << cases[j].gain;
    EXPECT_EQ(rig.output.GetChannel(1)[j], -cases[j].expected) << cases[j].sample << " x " << cases[j].gain;
  }
}

// A NaN product leaves the clip as NaN, in the vector loop and in its tail alike.
TEST(Amplifier, NanProductPassesTheClip) {
  constexpr std::size_t kFrames = 11;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  AmplifierRig rig(kFrames);
  rig.amplifier.HandleMessage(SetThreshold<double>{0.5});
  for (std::size_t c = 0; c < 2; ++c) {
    for (std::size_t j = 0; j < kFrames; ++j) {
      rig.input.GetChannel(c)[j] = j % 3 == 0 ? nan : 0.75;
      rig.gain.GetChannel(c)[j] = 1.0;
    }
  }
  rig.Process();
  for (std::size_t c = 0; c < 2; ++c) {
    for (std::size_t j = 0; j < kFrames; ++j) {
      if (j % 3 == 0) {
        EXPECT_TRUE(std::isnan(rig.output.GetChannel(c)[j])) << "frame " << j;
      } else {
        EXPECT_EQ(rig.output.GetChannel(c)[j], 0.5) << "frame " << j;
      }
    }
  }
}

// The ceiling follows the threshold message (1.0 before any); values that are not finite and above 0
// leave it as it was; the other kinds do not touch it.
TEST(Amplifier, CeilingFollowsValidThresholds) {
  struct Case {
    const char* name;
    Message message;
    double ceiling;
  };
  const Case cases[] = {
      {"none", std::monostate{}, 1.0},
      {"threshold 0.3", SetThreshold<double>{0.3}, 0.3},
      {"threshold 2", SetThreshold<double>{2.0}, 2.0},
      {"zero", SetThreshold<double>{0.0}, 1.0},
      {"negative", SetThreshold<double>{-0.5}, 1.0},
      {"NaN", SetThreshold<double>{std::numeric_limits<double>::quiet_NaN()}, 1.0},
      {"infinite", SetThreshold<double>{std::numeric_limits<double>::infinity()}, 1.0},
      {"attack", SetAttackSamples{3}, 1.0},
      {"release", SetReleaseSamples{3}, 1.0},
      {"hold", SetHoldSamples{3}, 1.0},
  };
  for (const Case& c : cases) {
    AmplifierRig rig(4);
    rig.amplifier.HandleMessage(c.message);
    EXPECT_FALSE(rig.amplifier.PushMessage(SetThreshold<double>{0.1})); // never reaches it
    rig.amplifier.DrainMessages();
    const double samples[] = {5.0, -5.0, 0.05, -0.05};
    for (std::size_t j = 0; j < 4; ++j) {
      rig.input.GetChannel(0)[j] = samples[j];
      rig.gain.GetChannel(0)[j] = 1.0;
    }
    rig.Process();
    EXPECT_EQ(rig.output.GetChannel(0)[0], c.ceiling) << c.name;
    EXPECT_EQ(rig.output.GetChannel(0)[1], -c.ceiling) << c.name;
    EXPECT_EQ(rig.output.GetChannel(0)[2], 0.05) << c.name;
    EXPECT_EQ(rig.output.GetChannel(0)[3], -0.05) << c.name;
  }
}

// The output gain glides to each new target as the smoother does, across blocks, restarting at once on a
// new message; a target that is not finite is ignored.
TEST(Amplifier, OutputGainGlidesLikeTheSmoother) {
  constexpr std::size_t kBlock = 1000;
  AmplifierRig rig(kBlock);
  FilteredSmoother<double> reference(kRate);
  for (std::size_t j = 0; j < kBlock; ++j) {
    rig.input.GetChannel(0)[j] = 0.8;
    rig.input.GetChannel(1)[j] = -0.4;
    rig.gain.GetChannel(0)[j] = 1.0;
    rig.gain.GetChannel(1)[j] = 1.0;
  }
  struct Step {
    std::size_t block;
    double target;
  };
  const Step steps[] = {
      {0, 0.5}, {5, 2.0}, {6, std::numeric_limits<double>::quiet_NaN()}, {7, std::numeric_limits<double>::infinity()}};
  std::size_t step = 0;
  for (std::size_t block = 0; block < 30; ++block) {
    if (step < std::size(steps) && steps[step].block == block) {
      rig.amplifier.HandleMessage(SetOutputGain<double>{steps[step].target});
      if (std::isfinite(steps[step].target)) {
        reference.SetTarget(steps[step].target);
      }
      ++step;
    }
    rig.Process();
    for (std::size_t j = 0; j < kBlock; ++j) {
      const double g = reference.Next();
      ASSERT_EQ(rig.output.GetChannel(0)[j], 0.8 * g) << "block " << block << " frame " << j;
      ASSERT_EQ(rig.output.GetChannel(1)[j], -0.4 * g) << "block " << block << " frame " << j;
    }
  }
  // 14068 samples after the last valid target the glide has ended exactly on it.
  EXPECT_EQ(rig.output.GetChannel(0)[kBlock - 1], 0.8 * 2.0);
}

// A block longer than the amplifier was built for is worked only as far as its buffers reach; nothing is
// written beyond them (the sanitizer builds check the amplifier's own buffer).
TEST(Amplifier, BlockLongerThanItsBuffersIsCut) {
  constexpr std::size_t kBuilt = 8;
  constexpr std::size_t kBlock = 3 * kBuilt;
  constexpr double kUntouched = 42.0;
  Amplifier amplifier(2, kBuilt, kRate);
  amplifier.HandleMessage(SetThreshold<double>{0.5});
  MultiChannelBuffer<double> input(2, kBlock);
  MultiChannelBuffer<double> gain(2, kBlock);
  MultiChannelBuffer<double> output(2, kBlock);
  for (std::size_t c = 0; c < 2; ++c) {
    for (std::size_t j = 0; j < kBlock; ++j) {
      input.GetChannel(c)[j] = 0.9;
      gain.GetChannel(c)[j] = 0.5;
      output.GetChannel(c)[j] = kUntouched;
    }
  }
  amplifier.Process({kBlock, &input, &output, &gain});
  for (std::size_t c = 0; c < 2; ++c) {
    for (std::size_t j = 0; j < kBlock; ++j) {
      EXPECT_EQ(output.GetChannel(c)[j], j < kBuilt ? 0.45 : kUntouched) << "channel " << c << " frame " << j;
    }
  }
}

} // namespace
} // namespace tes::dsp
