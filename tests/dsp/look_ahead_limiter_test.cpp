#include "dsp/look_ahead_limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "dsp/amplifier.h"
#include "dsp/delay.h"
#include "dsp/detector.h"
#include "dsp/multi_channel_buffer.h"
#include "dsp/protocol.h"
#include "tests/dsp/limiter_test_support.h"
#include "tests/support/allocation_counter.h"

namespace tes::dsp {
namespace {

using test::Signal;
using Message = LimiterProtocol::Message;
using Limiter = LookAheadLimiter<double, double>;

constexpr double kRate = 192000.0;
constexpr std::size_t kMaxFrames = 512;

struct Geometry {
  std::size_t minAttack;
  std::size_t lookahead;
  std::size_t channels = 2;
};

// A limiter built as the model builds one, with its own gain-reduction vector.
class LimiterRig {
public:
  explicit LimiterRig(const Geometry& g)
      : reduction(kMaxFrames, 1.0),
        limiter(std::make_unique<Detector>(&reduction, g.minAttack, std::pair{g.minAttack, g.lookahead}, 0, g.channels,
                                           kMaxFrames),
                std::make_unique<Amplifier>(g.channels, kMaxFrames, kRate), g.channels, kMaxFrames, g.lookahead) {}

  std::vector<double> reduction;
  Limiter limiter;
};

// The limiter's parts built apart and wired by hand: what the limiter's output must be, and the product
// of delayed audio and gain before the clipper.
class Prediction {
public:
  explicit Prediction(const Geometry& g)
      : lookahead(g.lookahead), reduction(kMaxFrames, 1.0),
        detector(&reduction, g.minAttack, {g.minAttack, g.lookahead}, 0, g.channels, kMaxFrames),
        amplifier(g.channels, kMaxFrames, kRate) {}

  void HandleMessage(const Message& m) {
    detector.HandleMessage(m);
    amplifier.HandleMessage(m);
  }

  // Gains for the whole input, block by block, with `messages`[i] applied before the block at `frames`[i].
  Signal Gains(const Signal& input, std::size_t blockFrames,
               const std::vector<std::pair<std::size_t, Message>>& messages) {
    std::size_t next = 0;
    const auto handleDue = [&](std::size_t first, std::size_t count) {
      for (; next < messages.size() && messages[next].first < first + count; ++next) {
        detector.HandleMessage(messages[next].second);
      }
    };
    return test::RunInBlocks(detector, input, blockFrames, input.size(), handleDue);
  }

  // delayed input x gain
  Signal Unclipped(const Signal& input, const Signal& gains) const {
    Signal product = test::Silence(input.size(), input[0].size());
    for (std::size_t c = 0; c < input.size(); ++c) {
      for (std::size_t j = lookahead; j < input[c].size(); ++j) {
        product[c][j] = input[c][j - lookahead] * gains[c][j];
      }
    }
    return product;
  }

  std::size_t lookahead;
  std::vector<double> reduction;
  Detector detector;
  Amplifier amplifier;
};

struct Settings {
  std::size_t attack;
  std::size_t hold;
  std::size_t release;
  double threshold;
  std::size_t blockFrames;
};

std::vector<Message> SettingMessages(const Settings& s) {
  return {SetAttackSamples{s.attack}, SetHoldSamples{s.hold}, SetReleaseSamples{s.release},
          SetThreshold<double>{s.threshold}};
}

struct SignalCase {
  const char* name;
  Signal input;
};

const std::vector<SignalCase>& LoudSignals() {
  static const std::vector<SignalCase> signals = {
      {"noise at +24 dBFS", test::RandomSignal(21, 2, 6000, std::pow(10.0, 24.0 / 20.0))},
      {"noise at 0 dBFS", test::RandomSignal(22, 2, 6000, 1.0)},
      {"full-scale impulses", test::Impulses(2, 6000, 200, 333, 1.0)},
      {"sparse impulses at +12 dBFS", test::Impulses(2, 6000, 1000, 1777, std::pow(10.0, 12.0 / 20.0))},
      {"fast square at +6 dBFS", test::Square(2, 6000, 16, 2.0)},
      {"slow square at +18 dBFS", test::Square(2, 6000, 1500, 8.0)},
      {"sine bursts at +20 dBFS", test::Bursts(2, 6000, 400, 700, 37.0, 10.0)},
      // Absurd but finite: the gain alone still holds them, with nothing for the clipper.
      {"sparse impulses of 1e30", test::Impulses(2, 6000, 1000, 1777, 1e30)},
      {"alternating at the float limit", test::Square(2, 6000, 2, 3.4e38)},
  };
  return signals;
}

struct RangeCase {
  const char* name;
  Geometry geometry;
  Settings settings;
};

std::ostream& operator<<(std::ostream& out, const RangeCase& c) { return out << c.name; }

class LimiterAcrossSettings : public ::testing::TestWithParam<RangeCase> {};

// For loud signals of every kind: no output sample exceeds the ceiling; and, because the detector's gain
// is already down when the delayed peak arrives, delayed audio x gain stays within the ceiling, so the
// clipper has nothing to cut and the output is exactly that product.
TEST_P(LimiterAcrossSettings, NeverExceedsTheCeilingAndLeavesTheClipperNothingToCut) {
  const RangeCase& c = GetParam();
  for (const SignalCase& signal : LoudSignals()) {
    SCOPED_TRACE(signal.name);
    LimiterRig rig(c.geometry);
    Prediction prediction(c.geometry);
    std::vector<std::pair<std::size_t, Message>> messages;
    for (const Message& m : SettingMessages(c.settings)) {
      rig.limiter.PushMessage(m);
      messages.emplace_back(0, m);
    }
    const Signal output = test::RunInBlocks(rig.limiter, signal.input, c.settings.blockFrames, 2);
    const Signal unclipped =
        prediction.Unclipped(signal.input, prediction.Gains(signal.input, c.settings.blockFrames, messages));

    const double ceiling = c.settings.threshold;
    for (std::size_t ch = 0; ch < 2; ++ch) {
      for (std::size_t j = 0; j < output[ch].size(); ++j) {
        ASSERT_LE(std::abs(output[ch][j]), ceiling) << "channel " << ch << " frame " << j;
        ASSERT_LE(std::abs(unclipped[ch][j]), ceiling * (1.0 + 1e-9)) << "channel " << ch << " frame " << j;
        ASSERT_EQ(output[ch][j], std::clamp(unclipped[ch][j], -ceiling, ceiling)) << "channel " << ch << " frame " << j;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Ranges, LimiterAcrossSettings,
                         ::testing::Values(RangeCase{"shortest_attack", {48, 100}, {48, 0, 48, 1.0, 128}},
                                           RangeCase{"longest_attack", {48, 100}, {100, 0, 48, 1.0, 128}},
                                           RangeCase{"middle_attack_odd_blocks", {48, 100}, {73, 0, 500, 0.5, 77}},
                                           RangeCase{"long_hold_long_release", {48, 100}, {60, 400, 5000, 0.7, 256}},
                                           RangeCase{"instant_release", {48, 100}, {48, 0, 0, 0.9, 512}},
                                           RangeCase{"tiny_windows", {2, 5}, {3, 1, 1, 0.25, 5}},
                                           RangeCase{"model_geometry_at_192k", {384, 771}, {600, 96, 19200, 0.5, 512}}),
                         [](const auto& info) { return std::string(info.param.name); });

// With nothing to limit the output is the input, exactly, `lookahead` frames late: also across attack
// changes, which retime the detector but must not disturb a unity gain.
TEST(LookAheadLimiter, WithoutLimitingOutputsTheInputDelayedByTheLookahead) {
  struct Case {
    const char* name;
    Signal input;
    double threshold;
    std::size_t blockFrames;
    std::vector<std::pair<std::size_t, Message>> changes;
  };
  const Case cases[] = {
      {"sine at half scale, no messages", test::Sine(2, 5000, 91.0, 0.5), 1.0, 256, {}},
      {"full-scale noise, threshold 1", test::RandomSignal(31, 2, 5000, 1.0), 1.0, 100, {}},
      {"noise under a lower threshold", test::RandomSignal(32, 2, 5000, 0.3), 0.3, 1, {}},
      {"attack changes",
       test::RandomSignal(33, 2, 5000, 0.5),
       0.5,
       64,
       {{1000, SetAttackSamples{100}}, {2000, SetAttackSamples{55}}, {3000, SetHoldSamples{50}}}},
  };
  const Geometry geometry{48, 100};
  for (const Case& c : cases) {
    LimiterRig rig(geometry);
    rig.limiter.PushMessage(SetThreshold<double>{c.threshold});
    std::size_t next = 0;
    const auto pushDue = [&](std::size_t first, std::size_t) {
      for (; next < c.changes.size() && c.changes[next].first <= first; ++next) {
        rig.limiter.PushMessage(c.changes[next].second);
      }
    };
    const Signal output = test::RunInBlocks(rig.limiter, c.input, c.blockFrames, 2, pushDue);
    for (std::size_t ch = 0; ch < 2; ++ch) {
      for (std::size_t j = 0; j < output[ch].size(); ++j) {
        const double expected = j < geometry.lookahead ? 0.0 : c.input[ch][j - geometry.lookahead];
        ASSERT_EQ(output[ch][j], expected) << c.name << ": channel " << ch << " frame " << j;
      }
    }
  }
}

// A pushed message waits for the next drain, then reaches the detector and the amplifier in that drain:
// the limiter then matches its parts wired by hand with the message handed to both.
TEST(LookAheadLimiter, AppliesPushedMessagesToBothPartsAtTheNextDrain) {
  struct Case {
    const char* name;
    Message message;
  };
  const Case cases[] = {
      {"threshold", SetThreshold<double>{0.4}},
      {"output gain", SetOutputGain<double>{0.5}},
      {"attack", SetAttackSamples{90}},
      {"release", SetReleaseSamples{3000}},
      {"hold", SetHoldSamples{200}},
      {"empty", std::monostate{}},
  };
  const Geometry geometry{48, 100};
  const Signal input = test::RandomSignal(41, 2, 4 * kMaxFrames, 2.0);
  for (const Case& c : cases) {
    LimiterRig rig(geometry);
    Prediction prediction(geometry);
    Delay<double> lookaheadDelay(2, geometry.lookahead, geometry.lookahead);
    MultiChannelBuffer<double> in(2, kMaxFrames);
    MultiChannelBuffer<double> out(2, kMaxFrames);
    MultiChannelBuffer<double> gains(2, kMaxFrames);
    MultiChannelBuffer<double> delayed(2, kMaxFrames);
    MultiChannelBuffer<double> expected(2, kMaxFrames);
    for (std::size_t block = 0; block < 4; ++block) {
      test::LoadFrames(input, block * kMaxFrames, kMaxFrames, in);
      if (block == 1) {
        rig.limiter.PushMessage(c.message); // not drained before this block
      }
      if (block == 2) {
        rig.limiter.DrainMessages();
        prediction.HandleMessage(c.message);
      }
      rig.limiter.Process({kMaxFrames, &in, &out, nullptr});
      lookaheadDelay.Process({kMaxFrames, &in, &delayed, nullptr});
      prediction.detector.Process({kMaxFrames, &in, &gains, nullptr});
      prediction.amplifier.Process({kMaxFrames, &delayed, &expected, &gains});
      for (std::size_t ch = 0; ch < 2; ++ch) {
        for (std::size_t j = 0; j < kMaxFrames; ++j) {
          ASSERT_EQ(out.GetChannel(ch)[j], expected.GetChannel(ch)[j])
              << c.name << ": block " << block << " channel " << ch << " frame " << j;
        }
      }
    }
  }
}

// An output gain of 0.5 glides the output to half level within about 73 ms (14068 frames at 192 kHz).
TEST(LookAheadLimiter, OutputGainGlidesToHalfLevelWithin73Ms) {
  const Geometry geometry{384, 771};
  const Signal input = test::Sine(2, 20000, 333.0, 0.5);
  LimiterRig rig(geometry);
  rig.limiter.PushMessage(SetOutputGain<double>{0.5});
  const Signal output = test::RunInBlocks(rig.limiter, input, 512, 2);
  for (std::size_t j = 0; j < output[0].size(); ++j) {
    const double delayed = j < geometry.lookahead ? 0.0 : input[0][j - geometry.lookahead];
    if (j >= 14068 - 1) {
      ASSERT_EQ(output[0][j], 0.5 * delayed) << "frame " << j;
    } else {
      ASSERT_GE(std::abs(output[0][j]), std::abs(0.5 * delayed)) << "frame " << j;
    }
  }
  EXPECT_GT(std::abs(output[0][14066]), std::abs(0.5 * input[0][14066 - geometry.lookahead]));
}

// Moving a limiter takes its queued messages and its processing state along.
TEST(LookAheadLimiter, MovingKeepsQueuedMessagesAndState) {
  const Geometry geometry{48, 100};
  const Signal input = test::RandomSignal(51, 2, 3000, 3.0);

  LimiterRig unmoved(geometry);
  LimiterRig moved(geometry);
  for (LimiterRig* rig : {&unmoved, &moved}) {
    rig->limiter.PushMessage(SetThreshold<double>{0.5});
  }
  Signal head = test::Silence(2, 1000);
  Signal tail = test::Silence(2, 2000);
  for (std::size_t ch = 0; ch < 2; ++ch) {
    std::copy_n(input[ch].begin(), 1000, head[ch].begin());
    std::copy_n(input[ch].begin() + 1000, 2000, tail[ch].begin());
  }
  const Signal headUnmoved = test::RunInBlocks(unmoved.limiter, head, 128, 2);
  const Signal headMoved = test::RunInBlocks(moved.limiter, head, 128, 2);
  EXPECT_EQ(headUnmoved, headMoved);
  for (LimiterRig* rig : {&unmoved, &moved}) {
    rig->limiter.PushMessage(SetAttackSamples{80});
    rig->limiter.PushMessage(SetOutputGain<double>{0.7});
  }
  Limiter constructed(std::move(moved.limiter));
  LimiterRig target(geometry);
  target.limiter = std::move(constructed);
  const Signal tailMoved = test::RunInBlocks(target.limiter, tail, 128, 2);
  EXPECT_EQ(tailMoved, test::RunInBlocks(unmoved.limiter, tail, 128, 2));
}

// In place (input and output the same buffer) the limiter gives what it gives with separate buffers.
TEST(LookAheadLimiter, ProcessesInPlace) {
  const Geometry geometry{48, 100};
  LimiterRig separate(geometry);
  LimiterRig inPlace(geometry);
  const Signal input = test::RandomSignal(61, 2, 4 * kMaxFrames, 2.0);
  MultiChannelBuffer<double> in(2, kMaxFrames);
  MultiChannelBuffer<double> out(2, kMaxFrames);
  MultiChannelBuffer<double> shared(2, kMaxFrames);
  for (std::size_t block = 0; block < 4; ++block) {
    test::LoadFrames(input, block * kMaxFrames, kMaxFrames, in);
    test::LoadFrames(input, block * kMaxFrames, kMaxFrames, shared);
    separate.limiter.Process({kMaxFrames, &in, &out, nullptr});
    inPlace.limiter.Process({kMaxFrames, &shared, &shared, nullptr});
    for (std::size_t ch = 0; ch < 2; ++ch) {
      const auto separateOut = out.GetChannel(ch);
      ASSERT_TRUE(std::equal(separateOut.begin(), separateOut.end(), shared.GetChannel(ch).begin()))
          << "block " << block << " channel " << ch;
    }
  }
}

// Input written into the limiter's input slot gives the output of the same input passed in a buffer of its
// own, for blocks longer and shorter than the look-ahead (whose history then overlaps itself as it moves on).
TEST(LookAheadLimiter, InputWrittenIntoItsSlotGivesTheSameOutput) {
  const Geometry geometry{48, 100};
  const Signal input = test::RandomSignal(62, 2, 4 * kMaxFrames, 2.0);
  for (const std::size_t blockFrames : {kMaxFrames, std::size_t{37}, std::size_t{1}}) {
    LimiterRig separate(geometry);
    LimiterRig slotted(geometry);
    const Signal expected = test::RunInBlocks(separate.limiter, input, blockFrames, 2);
    MultiChannelBuffer<double> out(2, kMaxFrames);
    for (std::size_t first = 0; first < input[0].size(); first += blockFrames) {
      const std::size_t count = std::min(blockFrames, input[0].size() - first);
      IMultiChannelBuffer<double>& slot = slotted.limiter.InputSlot();
      test::LoadFrames(input, first, count, slot);
      slotted.limiter.Process({count, &slot, &out, nullptr});
      for (std::size_t ch = 0; ch < 2; ++ch) {
        for (std::size_t j = 0; j < count; ++j) {
          ASSERT_EQ(out.GetChannel(ch)[j], expected[ch][first + j])
              << "blocks of " << blockFrames << ", channel " << ch << ", frame " << first + j;
        }
      }
    }
  }
}

// Pushing (once the thread is registered), draining, handling and processing allocate nothing.
TEST(LookAheadLimiter, AudioPathAllocatesNothing) {
  LimiterRig rig({384, 771});
  rig.limiter.PushMessage(std::monostate{}); // registers this thread's producer
  const Signal input = test::RandomSignal(71, 2, kMaxFrames, 4.0);
  MultiChannelBuffer<double> in(2, kMaxFrames);
  MultiChannelBuffer<double> out(2, kMaxFrames);
  test::LoadFrames(input, 0, kMaxFrames, in);
  const Message messages[] = {SetAttackSamples{500},      SetReleaseSamples{9000},    SetHoldSamples{40},
                              SetThreshold<double>{0.25}, SetOutputGain<double>{0.8}, std::monostate{}};
  test::AllocationGuard guard;
  for (int block = 0; block < 8; ++block) {
    for (const Message& m : messages) {
      rig.limiter.PushMessage(m);
    }
    rig.limiter.DrainMessages();
    rig.limiter.Process({kMaxFrames, &in, &out, nullptr});
    rig.limiter.HandleMessage(SetAttackSamples{400});
    rig.limiter.Process({kMaxFrames / 3, &in, &out, nullptr});
  }
  EXPECT_EQ(guard.Count(), 0u);
}

} // namespace
} // namespace tes::dsp
