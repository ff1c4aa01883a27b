/*
 * Checks the latency delay line by feeding a stereo ramp through it in blocks. The output must
 * equal the input shifted by the latency, with zeros before it, for any block size and whether or
 * not input and output share buffers. Further tests cover Reset changing the latency and starting
 * from silence, Clear and ClearFromAudioThread emptying the history, a negative latency clamping
 * to zero, and null or surplus channels giving silence.
 */
#include "framework/plug/latency_delay_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using iplug::LatencyDelayLine;

// Runs `total` frames of a ramp through the line in blocks of `block`, in place or not.
std::vector<std::vector<double>> RunRamp(LatencyDelayLine& line, int total, int block, bool inPlace) {
  // Channel 0 counts up from 1 and channel 1 down from -1, so a zero in the output can only be
  // silence and swapped channels would show.
  std::vector<std::vector<double>> in(2, std::vector<double>(static_cast<std::size_t>(total)));
  for (int i = 0; i < total; ++i) {
    in[0][static_cast<std::size_t>(i)] = i + 1.0;
    in[1][static_cast<std::size_t>(i)] = -(i + 1.0);
  }
  // In place, out starts as a copy of the ramp and is both read and written.
  std::vector<std::vector<double>> out =
      inPlace ? in : std::vector<std::vector<double>>(2, std::vector<double>(static_cast<std::size_t>(total)));
  for (int offset = 0; offset < total; offset += block) {
    // The last block is shorter when total is not a multiple of block: 1000 frames in blocks of 7
    // end with a 6-frame block at offset 994.
    const int n = std::min(block, total - offset);
    // For in-place runs the input pointers point into out, the same memory the line writes.
    const double* inPtrs[2] = {(inPlace ? out : in)[0].data() + offset, (inPlace ? out : in)[1].data() + offset};
    double* outPtrs[2] = {out[0].data() + offset, out[1].data() + offset};
    line.Process(inPtrs, 2, outPtrs, 2, n);
  }
  return out;
}

TEST(LatencyDelayLine, DelaysEveryChannelByTheLatency) {
  struct Case {
    int latency;
    int block;
    bool inPlace;
  };
  // Latencies below, equal to and above the block size; 300 with 7-frame blocks spans about 43
  // calls before the first sample emerges.
  const Case cases[] = {{0, 64, false},  {0, 64, true},     {1, 1, false}, {37, 16, false},
                        {37, 100, true}, {256, 256, false}, {300, 7, true}};
  for (const Case& c : cases) {
    LatencyDelayLine line(2, c.latency);
    const int total = 1000;
    const auto out = RunRamp(line, total, c.block, c.inPlace);
    for (int i = 0; i < total; ++i) {
      // Frame i of the ramp holds i + 1, so after a delay of L, frame i holds i - L + 1; with
      // latency 37, frame 37 holds 1.
      const double expected = i < c.latency ? 0.0 : i - c.latency + 1.0;
      ASSERT_EQ(out[0][static_cast<std::size_t>(i)], expected) << c.latency << "/" << c.block << " at " << i;
      ASSERT_EQ(out[1][static_cast<std::size_t>(i)], -expected);
    }
  }
}

TEST(LatencyDelayLine, ResetAndClearStartFromSilence) {
  LatencyDelayLine line(2, 10);
  RunRamp(line, 50, 50, false);
  // After Reset(20), the first 20 frames are silence and the ramp's 1 arrives at frame 20, so
  // nothing from the 50 frames run before survives.
  line.Reset(20);
  EXPECT_EQ(line.Latency(), 20);
  auto out = RunRamp(line, 40, 40, false);
  EXPECT_EQ(out[0][19], 0.0);
  EXPECT_EQ(out[0][20], 1.0);
  line.Clear();
  out = RunRamp(line, 25, 25, false);
  EXPECT_EQ(out[0][19], 0.0);
  line.ClearFromAudioThread();
  out = RunRamp(line, 25, 25, false);
  EXPECT_EQ(out[0][19], 0.0);
  // A negative latency is stored as 0.
  line.Reset(-4);
  EXPECT_EQ(line.Latency(), 0);
}

TEST(LatencyDelayLine, MissingChannelsGiveSilence) {
  LatencyDelayLine line(2, 0);
  std::vector<double> a(8, 1.0), b(8, 1.0), c(8, 1.0);
  // The second input channel is null and the third output slot is null; the call must skip the
  // null output and zero the channel whose input is null.
  const double* in[2] = {a.data(), nullptr};
  double* out[3] = {b.data(), c.data(), nullptr};
  line.Process(in, 2, out, 3, 8);
  EXPECT_EQ(b[7], 1.0);
  EXPECT_EQ(c[7], 0.0); // null input channel
  std::vector<double> d(8, 1.0);
  double* wide[3] = {b.data(), c.data(), d.data()};
  line.Process(in, 1, wide, 3, 8);
  EXPECT_EQ(d[0], 0.0);               // beyond the line's channels
  line.Process(in, 2, nullptr, 2, 8); // nothing to write, nothing happens
}

} // namespace
