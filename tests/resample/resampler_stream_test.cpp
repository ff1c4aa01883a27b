/*
 * Checks the resampler's streaming over a table of rate pairs and every available kernel. The
 * output must not depend on how the input is split into calls, and each call must return the
 * expected count. After clear(), processing must repeat the first run without allocating.
 * Standalone tests cover equal rates passing straight through, an up-then-down round trip
 * returning a delayed tone, refusal of bad arguments with the value named in the message, and zero
 * or negative transition bands.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

#include "tests/resample/noise.h"
#include "tests/resample/response_measurement.h"
#include "tests/resample/simd_levels.h"
#include "tests/support/allocation_counter.h"

namespace {

using r8b::CDSPResampler;
using r8b::PhaseResponse;

constexpr double kAttenuationDb = 184.48;

using orvane::test::Noise;

struct Ratio {
  double source;
  double target;
  double band = 10.0; // percent; 1 % makes filters long enough to run through the FFT
};
// Pairs go up and down by 2, 4 and 8, plus equal rates, 1% bands and 0% bands, with each direction
// listed separately.
constexpr Ratio kRatios[] = {{48000, 192000},
                             {192000, 48000},
                             {22050, 176400},
                             {176400, 22050},
                             {96000, 192000},
                             {192000, 96000},
                             {44100, 44100},
                             {32000, 256000, 1.0},
                             {256000, 32000, 1.0},
                             {40000, 80000, 0.0},
                             {80000, 40000, 0.0},
                             // The model's 44.1 kHz filters: long enough for part of them to go through the FFT
                             // on kernels without fused multiply-adds.
                             {44100, 176400, 7.0},
                             {176400, 44100, 7.0}};

class ResamplerStream : public ::testing::TestWithParam<std::tuple<Ratio, orvane::simd::Level>> {
protected:
  // Members are built in declaration order, so r is set before level. The scoped level is active
  // for every resampler the test body builds and is restored when the fixture is destroyed.
  ResamplerStream() : level(std::get<1>(GetParam())) {}
  const Ratio r = std::get<0>(GetParam());

private:
  orvane::test::ScopedSimdLevel level;
};

TEST_P(ResamplerStream, AnySplitIntoCallsGivesTheSameStream) {
  const std::vector<double> input = Noise(6000, 7);
  CDSPResampler whole(r.source, r.target, 6000, r.band, kAttenuationDb, PhaseResponse::Linear);
  const std::vector<double> reference = orvane::test::Run(whole, input, 6000);
  // Block sizes include 1 and values that are not multiples of any factor. Each split resampler
  // takes its block as its maximum length, and its output must match bit for bit.
  for (const int block : {1, 3, 64, 517, 4096}) {
    CDSPResampler split(r.source, r.target, block, r.band, kAttenuationDb, PhaseResponse::Linear);
    const std::vector<double> out = orvane::test::Run(split, input, block);
    ASSERT_EQ(out.size(), reference.size()) << "block " << block;
    for (std::size_t i = 0; i < out.size(); ++i) {
      ASSERT_EQ(out[i], reference[i]) << "block " << block << " sample " << i;
    }
  }
}

TEST_P(ResamplerStream, ReturnsOneOutputPerInputTimesTheRatio) {
  CDSPResampler resampler(r.source, r.target, 512, r.band, kAttenuationDb, PhaseResponse::Linear);
  const std::vector<double> input = Noise(512, 3);
  const double ratio = r.target / r.source;
  long long in = 0;
  long long out = 0;
  // Call sizes that are not multiples of F check the running total: down by 4, after 512 then 1
  // input, gives floor(513 * 0.25) = 128, and after 7 more, floor(520 * 0.25) = 130.
  for (const int n : {512, 1, 7, 300, 512, 2}) {
    double* output = nullptr;
    out += resampler.process(input.data(), n, output);
    in += n;
    // Up: F per input; down: one per complete group of F inputs.
    EXPECT_EQ(out, ratio >= 1.0 ? std::llround(in * ratio) : static_cast<long long>(std::floor(in * ratio)));
  }
}

TEST_P(ResamplerStream, ProcessAllocatesNothingAndClearRestarts) {
  CDSPResampler resampler(r.source, r.target, 256, r.band, kAttenuationDb, PhaseResponse::Linear);
  const std::vector<double> input = Noise(256, 11);
  const std::vector<double> first = orvane::test::Run(resampler, input, 256);
  // clear() must return the resampler to its freshly built state, so the next block reproduces the
  // first run exactly.
  resampler.clear();
  {
    // Only process() runs under the guard; building the resampler and the first run may allocate.
    tes::test::AllocationGuard guard;
    double* output = nullptr;
    const int k = resampler.process(input.data(), 256, output);
    EXPECT_EQ(guard.Count(), 0u);
    ASSERT_EQ(static_cast<std::size_t>(k), first.size());
    for (int i = 0; i < k; ++i) {
      ASSERT_EQ(output[i], first[static_cast<std::size_t>(i)]);
    }
  }
}

std::string CaseName(const ::testing::TestParamInfo<ResamplerStream::ParamType>& info) {
  const Ratio& ratio = std::get<0>(info.param);
  return std::to_string(static_cast<int>(ratio.source)) + "_to_" + std::to_string(static_cast<int>(ratio.target)) +
         "_band_" + std::to_string(static_cast<int>(ratio.band)) + "_" +
         orvane::test::KernelName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Ratios, ResamplerStream,
                         ::testing::Combine(::testing::ValuesIn(kRatios),
                                            ::testing::ValuesIn(orvane::test::KernelsHere())),
                         CaseName);

// With source equal to target the latency is 0 and each output sample equals its input bit for
// bit.
TEST(Resampler, EqualRatesPassTheSignalThroughWithoutDelay) {
  CDSPResampler resampler(192000, 192000, 64, 68.75, kAttenuationDb, PhaseResponse::Linear);
  EXPECT_EQ(resampler.getInLenBeforeOutPos(0), 0);
  const std::vector<double> input = Noise(64, 5);
  double* output = nullptr;
  ASSERT_EQ(resampler.process(input.data(), 64, output), 64);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(output[i], input[static_cast<std::size_t>(i)]);
  }
}

TEST(Resampler, UpThenDownGivesTheInputBackDelayedByBothLatencies) {
  // A band-limited tone through the pair: the round trip is a whole number of host samples late.
  for (const int factor : {2, 4, 8}) {
    const double host = 48000;
    CDSPResampler up(host, host * factor, 256, 12.5, kAttenuationDb, PhaseResponse::Linear);
    CDSPResampler down(host * factor, host, 256 * factor, 12.5, kAttenuationDb, PhaseResponse::Linear);
    // phase is 0 for F = 2, 3 for F = 4 and 5 for F = 8.
    const int phase = (factor / 2 + 1) % factor;
    // Down's output m is its input at F m + phase - latency; a pad between the two makes the round trip a
    // whole number of host samples.
    const int upOut = factor * up.getInLenBeforeOutPos(0);
    // The pad makes upOut + pad + down's latency congruent to phase mod F, and the second modulo
    // keeps it non-negative. If upOut plus down's latency were 10 with F = 4, pad = ((3 - 10) % 4
    // + 4) % 4 = 1 and delay = (10 + 1 - 3) / 4 = 2.
    const int pad = ((phase - upOut - down.getInLenBeforeOutPos(0)) % factor + factor) % factor;
    const int delay = (upOut + pad + down.getInLenBeforeOutPos(0) - phase) / factor;
    std::vector<double> input(8192);
    for (std::size_t i = 0; i < input.size(); ++i) {
      input[i] = std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(i) / host);
    }
    std::vector<double> high = orvane::test::Run(up, input, 256);
    high.insert(high.begin(), static_cast<std::size_t>(pad), 0.0);
    // Cut or zero-extended to exactly F times the input length, so down sees a whole number of
    // host samples.
    high.resize(input.size() * static_cast<std::size_t>(factor));
    const std::vector<double> output = orvane::test::Run(down, high, 256 * factor);
    // The first 4000 samples after the delay are skipped, leaving out the response to the tone's
    // abrupt start before comparing to 1e-8.
    for (std::size_t i = static_cast<std::size_t>(delay) + 4000; i < output.size(); ++i) {
      ASSERT_NEAR(output[i], input[i - static_cast<std::size_t>(delay)], 1e-8) << "factor " << factor;
    }
  }
}

TEST(Resampler, RefusesWhatItCannotDoNamingTheValue) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double source, target;
    int maxLength;
    double band, attenuation;
    const char* named;
  };
  // Every row must be refused: ratios 3, 2/3 and 16, NaN, infinite, zero or negative rates, a
  // non-positive maximum length, a NaN or 100% band, and attenuation 0 or 1000.
  const Case cases[] = {
      {48000, 144000, 64, 10, kAttenuationDb, "144000"},
      {48000, 32000, 64, 10, kAttenuationDb, "32000"},
      {48000, 768000, 64, 10, kAttenuationDb, "768000"},
      {nan, 48000, 64, 10, kAttenuationDb, "nan"},
      {48000, inf, 64, 10, kAttenuationDb, "inf"},
      {0, 48000, 64, 10, kAttenuationDb, "got 0"},
      {-48000, 96000, 64, 10, kAttenuationDb, "-48000"},
      {48000, 96000, 0, 10, kAttenuationDb, "got 0"},
      {48000, 96000, -5, 10, kAttenuationDb, "-5"},
      {48000, 96000, 64, nan, kAttenuationDb, "nan"},
      {48000, 96000, 64, 100, kAttenuationDb, "100"},
      {48000, 96000, 64, 10, 0, "got 0"},
      {48000, 96000, 64, 10, 1000, "1000"},
  };
  for (const Case& c : cases) {
    try {
      CDSPResampler resampler(c.source, c.target, c.maxLength, c.band, c.attenuation, PhaseResponse::Linear);
      // Reached only if the constructor returned; any exception other than std::invalid_argument
      // escapes and fails the test.
      ADD_FAILURE() << "accepted " << c.named;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

TEST(Resampler, NoTransitionBandGetsTheSmallestOne) {
  for (const double band : {0.0, -2.5}) {
    CDSPResampler resampler(40000, 160000, 64, band, kAttenuationDb, PhaseResponse::Linear);
    // Bands of 0 and -2.5 are accepted and still give a filter with positive latency.
    EXPECT_GT(resampler.getInLenBeforeOutPos(0), 0);
  }
}

} // namespace
