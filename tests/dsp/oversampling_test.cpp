/*
 * Checks how the host sample rate picks the oversampling factor and the anti-alias cutoff. It also
 * checks SampleRateConverter in four ways. At equal rates it acts as a plain copy, and it
 * up-converts each channel separately. Its output matches an r8b::CDSPResampler built with the
 * same design values, and it refuses an unsupported ratio.
 */
#include <gtest/gtest.h>

#include <vector>

#include "dsp/multi_channel_buffer.h"
#include "dsp/oversampling.h"
#include "dsp/sample_rate_converter.h"

namespace {

using namespace tes::dsp;

TEST(OversamplingPolicy, FactorAndCutoffFollowTheHostRate) {
  struct Case {
    double rate;
    std::size_t factor;
    double cutoff;
  };
  // Rows sit on both sides of each boundary: the factor is 8 below 40000, 4 up to 60000, 2 up to
  // 100000 and 1 above; the cutoff is 0.495 times the rate below 40000, then 20500 up to 45000,
  // 21000 up to 60000, 28000 up to 90000 and 30000 beyond.
  const Case cases[] = {
      {22050, 8, 10914.75}, {32000, 8, 15840},  {39999.9, 8, 39999.9 * 0.495},
      {40000, 4, 20500},    {44100, 4, 20500},  {45000, 4, 20500},
      {45001, 4, 21000},    {48000, 4, 21000},  {60000, 4, 21000},
      {60000.5, 2, 28000},  {88200, 2, 28000},  {90000, 2, 28000},
      {90001, 2, 30000},    {96000, 2, 30000},  {100000, 2, 30000},
      {100000.5, 1, 30000}, {192000, 1, 30000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OversamplingFactor(c.rate), c.factor) << c.rate;
    // For each row the oversampled rate is the factor times the host rate, e.g. 44100 x 4 =
    // 176400.
    EXPECT_DOUBLE_EQ(OversampledRate(c.rate), static_cast<double>(c.factor) * c.rate) << c.rate;
    EXPECT_DOUBLE_EQ(AntiAliasCutoff(c.rate), c.cutoff) << c.rate;
  }
}

TEST(SampleRateConverter, CopiesWhatComesOutToTheStartAndLeavesTheRest) {
  // Equal rates: the converter is a copy, and the output beyond the block keeps its contents.
  SampleRateConverter converter(192000, 192000, AntiAliasCutoff(192000), 2, 8);
  EXPECT_EQ(converter.InputLatency(), 0);
  MultiChannelBuffer<double> input(2, 8);
  MultiChannelBuffer<double> output(2, 12);
  for (std::size_t c = 0; c < 2; ++c) {
    for (std::size_t i = 0; i < 8; ++i) {
      input.GetChannel(c)[i] = static_cast<double>(10 * c + i);
    }
    for (double& x : output.GetChannel(c)) {
      x = -1.0;
    }
  }
  // Only 5 of the 8 loaded frames are processed: output frames 0 to 4 hold the input values 10c +
  // i, and the -1 fill from frame 5 on stays untouched.
  converter.Process({5, &input, &output, nullptr});
  for (std::size_t c = 0; c < 2; ++c) {
    for (std::size_t i = 0; i < 12; ++i) {
      EXPECT_EQ(output.GetChannel(c)[i], i < 5 ? static_cast<double>(10 * c + i) : -1.0);
    }
  }
}

TEST(SampleRateConverter, UpConvertsEachChannelByTheFactorEveryBlock) {
  // 48000 to 192000 is a factor of 4, so each 64-frame block yields 256 output frames.
  SampleRateConverter converter(48000, 192000, AntiAliasCutoff(48000), 2, 64);
  MultiChannelBuffer<double> input(2, 64);
  MultiChannelBuffer<double> output(2, 256);
  input.GetChannel(1)[0] = 1.0; // only the second channel gets an impulse
  bool rightSeen = false;
  // The impulse is cleared after the first block and the filter delays it, so the right channel's
  // response is sought over 20 blocks; the left channel must stay exactly zero throughout, showing
  // that channels do not leak into each other.
  for (int block = 0; block < 20; ++block) {
    converter.Process({64, &input, &output, nullptr});
    input.GetChannel(1)[0] = 0.0;
    for (std::size_t i = 0; i < 256; ++i) {
      EXPECT_EQ(output.GetChannel(0)[i], 0.0);
      rightSeen = rightSeen || output.GetChannel(1)[i] != 0.0;
    }
  }
  EXPECT_TRUE(rightSeen);
}

TEST(SampleRateConverter, DesignsEachChannelFromTheBandBetweenEdgeAndTheLowerNyquist) {
  // The transition band is the room between the pass-band edge and the lower rate's Nyquist frequency, in
  // percent of it; the stop band is 184.48 dB down. A resampler built directly with those values must give
  // the same stream on every channel.
  struct Case {
    double source;
    double target;
    double edge;
    double bandPercent;
  };
  // Worked band for 44100 to 176400: the lower rate's Nyquist frequency is 22050, and (22050 -
  // 20500) / 22050 x 100 = 7.0295 percent; for 192000 to 48000 it is (24000 - 21000) / 24000 x 100
  // = 12.5.
  const Case cases[] = {
      {22050, 176400, 10914.75, 1.0}, {44100, 176400, 20500, 7.029478458049887},
      {192000, 48000, 21000, 12.5},   {88200, 176400, 28000, 36.50793650793651},
      {192000, 96000, 30000, 37.5},
  };
  for (const Case& c : cases) {
    const int block = 64;
    SampleRateConverter converter(c.source, c.target, c.edge, 2, block);
    r8b::CDSPResampler direct(c.source, c.target, block, c.bandPercent, 184.48, r8b::PhaseResponse::Linear);
    // The converter must report the same input latency as the directly built resampler.
    EXPECT_EQ(converter.InputLatency(1), direct.getInLenBeforeOutPos(0)) << c.source;
    // Frames out per block, e.g. 64 x 176400 / 22050 = 512, or 64 x 48000 / 192000 = 16; each call
    // is asserted to yield exactly this many.
    const auto outFrames = static_cast<std::size_t>(block * c.target / c.source);
    MultiChannelBuffer<double> input(2, block);
    MultiChannelBuffer<double> output(2, outFrames);
    std::vector<double> impulse(block, 0.0);
    impulse[0] = 1.0;
    input.GetChannel(0)[0] = 1.0;
    input.GetChannel(1)[0] = 1.0;
    for (int call = 0; call < 40; ++call) {
      converter.Process({static_cast<std::size_t>(block), &input, &output, nullptr});
      // process points expected at the direct resampler's output samples and returns how many
      // there are.
      double* expected = nullptr;
      const int count = direct.process(impulse.data(), block, expected);
      ASSERT_EQ(static_cast<std::size_t>(count), outFrames);
      for (std::size_t ch = 0; ch < 2; ++ch) {
        for (std::size_t i = 0; i < outFrames; ++i) {
          ASSERT_NEAR(output.GetChannel(ch)[i], expected[i], 1e-12) << c.source << " call " << call << " " << i;
        }
      }
      // Only the first call carries the impulse; later calls feed silence, so the tail of the
      // response is compared as well.
      input.GetChannel(0)[0] = input.GetChannel(1)[0] = impulse[0] = 0.0;
    }
  }
}

TEST(SampleRateConverter, RefusesRatesItCannotConvert) {
  // Construction itself throws, before any block is processed.
  EXPECT_THROW(SampleRateConverter(48000, 144000, 21000, 2, 64), std::invalid_argument);
}

} // namespace
