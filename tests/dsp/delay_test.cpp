/*
 * Tests Delay and DelayLine against ReferenceDelay, a brute-force model that stores every input
 * per channel. Counting ramps make each output value name the input it came from, so an expected
 * delay can be read straight off the numbers. RunMono drains the queued messages before it
 * processes one block, so a PushMessage takes effect at the start of the next RunMono. The random
 * test drives two delays and the reference in lockstep, and it must call EndBlock after each block
 * so that a later Clear marks the right time.
 */
#include "dsp/delay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "dsp/delay_line.h"
#include "dsp/message_queue.h"
#include "dsp/multi_channel_buffer.h"
#include "dsp/process_context.h"
#include "tests/support/allocation_counter.h"

namespace tes::dsp {
namespace {

// Brute force: remembers every input; output at time t of a channel is the input at t - delay, or 0 when
// that lies before the start or before the last clear.
class ReferenceDelay {
public:
  // Clamps the delay to maxDelay, as Delay is expected to do (see the AboveMaxIsClamped case).
  ReferenceDelay(std::size_t channels, std::size_t delay, std::size_t maxDelay)
      : maxDelay(maxDelay), delays(channels, std::min(delay, maxDelay)), history(channels) {}

  void SetDelay(std::size_t channel, std::size_t delay) { delays[channel] = std::min(delay, maxDelay); }
  // clearedAt is a frame count shared by all channels. It equals each channel's history index,
  // because every channel gets the same number of samples per block.
  void Clear() { clearedAt = time; }

  double Next(std::size_t channel, double input) {
    auto& past = history[channel];
    past.push_back(input);
    const std::size_t t = past.size() - 1;
    const std::size_t d = delays[channel];
    // Reads zero when the source frame lies before the start or before the last clear. With d = 3
    // and clearedAt = 10, t = 12 reads 0 (source 9), and t = 13 reads past[10].
    return t >= d && t - d >= clearedAt ? past[t - d] : 0.0;
  }
  // Time moves only here, so a Clear made before a block counts from that block's first frame.
  void EndBlock(std::size_t frames) { time += frames; }

private:
  std::size_t maxDelay;
  std::vector<std::size_t> delays;
  std::vector<std::vector<double>> history;
  std::size_t time = 0;
  std::size_t clearedAt = 0;
};

// Feeds 1, 2, 3 ... on every channel (channel c offset by 1000 x c).
class CountingSource {
public:
  void Fill(MultiChannelBuffer<double>& buffer, std::size_t frames) {
    for (std::size_t c = 0; c < buffer.GetNumChannels(); ++c) {
      for (std::size_t j = 0; j < frames; ++j) {
        // The value continues across calls through next, and channel c adds 1000 x c, so a channel
        // mix-up or a skipped frame shows as a wrong number.
        buffer.GetChannel(c)[j] = static_cast<double>(next + j + 1) + 1000.0 * static_cast<double>(c);
      }
    }
    next += frames;
  }

private:
  std::size_t next = 0;
};

std::vector<double> RunMono(Delay<double>& delay, const std::vector<double>& input) {
  MultiChannelBuffer<double> in(1, input.size());
  MultiChannelBuffer<double> out(1, input.size());
  std::copy(input.begin(), input.end(), in.GetChannel(0).begin());
  // Draining before Process applies the pushed messages at this block's first frame.
  delay.DrainMessages();
  delay.Process({input.size(), &in, &out, nullptr});
  const auto result = std::as_const(out).GetChannel(0);
  return {result.begin(), result.end()};
}

std::vector<double> Counting(double first, std::size_t count) {
  std::vector<double> v(count);
  for (std::size_t i = 0; i < count; ++i) {
    v[i] = first + static_cast<double>(i);
  }
  return v;
}

std::vector<double> Concat(std::vector<double> a, const std::vector<double>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(Delay, NewDelayOutputsItsDelayOfZerosThenTheInput) {
  Delay<double> delay(2, 10, 20);
  MultiChannelBuffer<double> in(2, 16);
  MultiChannelBuffer<double> out(2, 16);
  CountingSource source;
  std::vector<std::vector<double>> seen(2);
  for (int block = 0; block < 3; ++block) {
    source.Fill(in, 16);
    delay.DrainMessages();
    delay.Process({16, &in, &out, nullptr});
    for (std::size_t c = 0; c < 2; ++c) {
      const auto channel = out.GetChannel(c);
      seen[c].insert(seen[c].end(), channel.begin(), channel.end());
    }
  }
  // Three blocks of 16 give 48 outputs: 10 zeros for the delay, then inputs 1 to 38.
  EXPECT_EQ(seen[0], Concat(std::vector<double>(10, 0.0), Counting(1.0, 38)));
  EXPECT_EQ(seen[1], Concat(std::vector<double>(10, 0.0), Counting(1001.0, 38)));
}

struct DelayChangeCase {
  const char* name;
  std::size_t initialDelay;
  std::size_t maxDelay;
  DelayProtocol::Message message;
  std::size_t expectedDelay;
};

void PrintTo(const DelayChangeCase& test, std::ostream* out) { *out << test.name; }

class DelayChange : public testing::TestWithParam<DelayChangeCase> {};

// After 40 samples of 1, 2, 3 ... the next block starts at once with the sample of `expectedDelay` ago.
TEST_P(DelayChange, TakesEffectAtTheNextBlockWithoutARamp) {
  const DelayChangeCase& test = GetParam();
  Delay<double> delay(1, test.initialDelay, test.maxDelay);
  // Fills the line with 1 to 40. The next block feeds 41 to 48, so a delay of d yields 41 - d
  // onward, for example 37 to 44 when shortened to 4.
  RunMono(delay, Counting(1.0, 40));
  delay.PushMessage(test.message);
  const std::vector<double> next = RunMono(delay, Counting(41.0, 8));
  EXPECT_EQ(next, Counting(41.0 - static_cast<double>(test.expectedDelay), 8));
}

INSTANTIATE_TEST_SUITE_P(Cases, DelayChange,
                         testing::Values(DelayChangeCase{"Shorten", 10, 20, SetDelaySamples{4}, 4},
                                         DelayChangeCase{"Lengthen", 4, 20, SetDelaySamples{10}, 10},
                                         DelayChangeCase{"AboveMaxIsClamped", 10, 20, SetDelaySamples{30}, 20},
                                         DelayChangeCase{"ZeroPassesStraightThrough", 10, 20, SetDelaySamples{0}, 0},
                                         DelayChangeCase{"OneChannel", 10, 20, SetChannelDelaySamples{0, 3}, 3},
                                         DelayChangeCase{"ChannelWithoutLineIsIgnored", 10, 20,
                                                         SetChannelDelaySamples{5, 3}, 10}),
                         [](const testing::TestParamInfo<DelayChangeCase>& info) { return info.param.name; });

TEST(Delay, ChannelDelayChangesOnlyThatChannel) {
  Delay<double> delay(2, 5, 20);
  MultiChannelBuffer<double> in(2, 30);
  MultiChannelBuffer<double> out(2, 30);
  CountingSource source;
  source.Fill(in, 30);
  delay.PushMessage(SetChannelDelaySamples{1, 2});
  delay.DrainMessages();
  delay.Process({30, &in, &out, nullptr});
  // Frame 29 carries input 30 on channel 0, which keeps delay 5 and yields 25. Channel 1 carries
  // 1030 with delay 2 and yields 1028.
  EXPECT_EQ(out.GetChannel(0)[29], 25.0);
  EXPECT_EQ(out.GetChannel(1)[29], 1028.0);
}

TEST(Delay, ClearBuffersZeroesTheMemoryButKeepsTheDelay) {
  Delay<double> delay(1, 6, 20);
  RunMono(delay, Counting(1.0, 30));
  delay.PushMessage(ClearBuffers{});
  // The clear applies at the start of this block, so the 6-sample delay first outputs 6 zeros and
  // then 31 to 34.
  EXPECT_EQ(RunMono(delay, Counting(31.0, 10)), Concat(std::vector<double>(6, 0.0), Counting(31.0, 4)));
}

TEST(Delay, FullDelayWorksOneFrameAtATime) {
  // A delay equal to its maximum, fed one frame per block, must still give exactly 7 zeros and
  // then the input.
  Delay<double> delay(1, 7, 7);
  std::vector<double> seen;
  for (int i = 1; i <= 12; ++i) {
    seen.push_back(RunMono(delay, {static_cast<double>(i)})[0]);
  }
  EXPECT_EQ(seen, Concat(std::vector<double>(7, 0.0), Counting(1.0, 5)));
}

TEST(Delay, MessagesBeyondTheQueueBoundAreDropped) {
  Delay<double> delay(1, 0, 2000);
  for (std::size_t i = 1; i <= 1500; ++i) {
    delay.PushMessage(SetDelaySamples{i});
  }
  // The last message applied is the 1024th: a delay of 1024 samples.
  const std::vector<double> out = RunMono(delay, Counting(1.0, 1030));
  // With a delay of 1024, input 1 first appears at frame 1024, so frame 1023 is still zero.
  EXPECT_EQ(out[1023], 0.0);
  EXPECT_EQ(out[1024], 1.0);
}

TEST(Delay, MoveTakesTheLinesAndQueuedMessages) {
  Delay<double> source(1, 3, 10);
  RunMono(source, Counting(1.0, 10));
  source.PushMessage(SetDelaySamples{5});
  Delay<double> target(1, 0, 1);
  // Moving keeps the source's history (inputs 1 to 10) and its queued delay of 5, so inputs 11 to
  // 13 yield 6 to 8 rather than the target's own settings.
  target = std::move(source);
  EXPECT_EQ(RunMono(target, Counting(11.0, 3)), Counting(6.0, 3));
}

// Random blocks (both paths), delay changes and clears against the brute-force reference, separate
// buffers on one delay and in place on another.
TEST(Delay, MatchesBruteForceOnBothPathsAndInPlace) {
  struct Shape {
    std::size_t channels;
    std::size_t maxDelay;
  };
  // A maximum of 0 is a plain pass-through and a maximum of 1 is the smallest line; the block
  // lengths up to 2 x max + 5 cover blocks both shorter and longer than the line.
  const Shape shapes[] = {{1, 0}, {1, 1}, {2, 7}, {2, 64}, {3, 200}};
  std::mt19937 random(1234);
  for (const Shape shape : shapes) {
    const std::size_t maxFrames = 2 * shape.maxDelay + 5;
    std::uniform_int_distribution<std::size_t> frames(0, maxFrames);
    // Delays up to max + 3 make the clamping part of the random run.
    std::uniform_int_distribution<std::size_t> delays(0, shape.maxDelay + 3);
    std::uniform_int_distribution<std::size_t> channels(0, shape.channels - 1);
    std::uniform_int_distribution<int> action(0, 9);
    std::uniform_real_distribution<double> sample(-1.0, 1.0);

    Delay<double> separate(shape.channels, shape.maxDelay / 2, shape.maxDelay);
    Delay<double> inPlace(shape.channels, shape.maxDelay / 2, shape.maxDelay);
    ReferenceDelay reference(shape.channels, shape.maxDelay / 2, shape.maxDelay);
    MultiChannelBuffer<double> in(shape.channels, maxFrames);
    MultiChannelBuffer<double> out(shape.channels, maxFrames);
    MultiChannelBuffer<double> shared(shape.channels, maxFrames);

    // action 0 clears, 1 and 2 set every channel, 3 and 4 set one channel, and 5 to 9 send
    // nothing, so about half of the blocks carry no message.
    for (int block = 0; block < 300; ++block) {
      const int what = action(random);
      DelayProtocol::Message message;
      if (what == 0) {
        message = ClearBuffers{};
        reference.Clear();
      } else if (what <= 2) {
        message = SetDelaySamples{delays(random)};
        for (std::size_t c = 0; c < shape.channels; ++c) {
          reference.SetDelay(c, std::get<SetDelaySamples>(message).samples);
        }
      } else if (what <= 4) {
        message = SetChannelDelaySamples{channels(random), delays(random)};
        const auto& m = std::get<SetChannelDelaySamples>(message);
        reference.SetDelay(m.channel, m.samples);
      }
      if (what <= 4) {
        separate.PushMessage(message);
        inPlace.PushMessage(message);
      }
      const std::size_t n = frames(random);
      for (std::size_t c = 0; c < shape.channels; ++c) {
        for (std::size_t j = 0; j < n; ++j) {
          // Both buffers get the same samples, so both delays see identical input.
          in.GetChannel(c)[j] = shared.GetChannel(c)[j] = sample(random);
        }
      }
      separate.DrainMessages();
      separate.Process({n, &in, &out, nullptr});
      inPlace.DrainMessages();
      // Input and output are the same buffer here, so each sample must be read before its slot is
      // overwritten.
      inPlace.Process({n, &shared, &shared, nullptr});
      for (std::size_t c = 0; c < shape.channels; ++c) {
        for (std::size_t j = 0; j < n; ++j) {
          // Reading in is still valid because the separate delay wrote only to out.
          const double expected = reference.Next(c, in.GetChannel(c)[j]);
          ASSERT_EQ(out.GetChannel(c)[j], expected)
              << "max " << shape.maxDelay << " block " << block << " channel " << c << " frame " << j;
          ASSERT_EQ(shared.GetChannel(c)[j], expected)
              << "in place, max " << shape.maxDelay << " block " << block << " frame " << j;
        }
      }
      // Advances the reference only after every channel of the block, matching its per-channel
      // history lengths.
      reference.EndBlock(n);
    }
  }
}

TEST(DelayLine, SampleBySampleMatchesBlockProcessing) {
  // The first argument is the maximum and the second the delay, as GetMaxDelay and GetDelay
  // confirm below.
  DelayLine bySample(50, 13);
  DelayLine byBlock(50, 13);
  std::vector<double> input = Counting(1.0, 30);
  std::vector<double> output(30);
  byBlock.Process(input, output, 30);
  for (std::size_t j = 0; j < 30; ++j) {
    EXPECT_EQ(bySample.ProcessSample(input[j]), output[j]) << j;
  }
  EXPECT_EQ(byBlock.GetDelay(), 13u);
  EXPECT_EQ(byBlock.GetMaxDelay(), 50u);
}

TEST(DelayLine, ConstructionClampsTheDelay) {
  // The requested 9 exceeds the maximum of 4, so the output is 4 zeros and then 1, 2.
  DelayLine line(4, 9);
  EXPECT_EQ(line.GetDelay(), 4u);
  std::vector<double> output(6);
  line.Process(Counting(1.0, 6), output, 6);
  EXPECT_EQ(output, (std::vector<double>{0, 0, 0, 0, 1, 2}));
}

TEST(DelayLine, NeverWorksBeyondItsSpans) {
  DelayLine line(8, 2);
  std::vector<double> input = Counting(1.0, 4);
  std::vector<double> output(6, -1.0);
  // Asks for 100 frames with a 4-sample input and a 3-slot output span. Only 3 frames are written
  // (0, 0, 1 with delay 2), and the -1 values beyond the span stay put.
  line.Process(input, std::span<double>(output).first(3), 100);
  EXPECT_EQ(output, (std::vector<double>{0, 0, 1, -1, -1, -1}));
}

TEST(Delay, AudioPathAllocatesNothing) {
  Delay<double> delay(2, 10, 100);
  MultiChannelBuffer<double> buffer(2, 256);
  delay.PushMessage(SetDelaySamples{20}); // registers this thread's producer
  // A second producer thread pushes before the guard exists, so any setup it causes is not
  // counted.
  std::thread other([&] { delay.PushMessage(SetDelaySamples{30}); });
  other.join();
  test::AllocationGuard guard;
  for (std::size_t block = 0; block < 50; ++block) {
    for (int i = 0; i < 40; ++i) {
      // 40 pushes per block over 50 blocks, plus the clears, are drained each block.
      delay.PushMessage(SetChannelDelaySamples{block % 2, block});
    }
    delay.PushMessage(ClearBuffers{});
    delay.DrainMessages();
    delay.HandleMessage(SetDelaySamples{block});
    // Block lengths run from 0 to 245 frames, within the 256-frame buffer; block 0 processes
    // nothing, and the same buffer serves as input and output.
    delay.Process({block * 5, &buffer, &buffer, nullptr});
  }
  // No allocation may be counted while the guard lives, whether from pushing, draining, handling
  // or processing.
  EXPECT_EQ(guard.Count(), 0u);
}

} // namespace
} // namespace tes::dsp
