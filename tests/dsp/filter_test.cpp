/*
 * Checks the state-variable filter and the DC blocker against closed-form answers. MeasuredGain
 * runs a one-channel filter on a sine whose period is a whole number of samples, lets it settle
 * for 40 periods, then correlates 10 more periods of output with sine and cosine to read its
 * amplitude. ExpectedGain gives the Butterworth magnitude at that same rounded frequency. The
 * other tests cover settling on constant input, zero output for unknown types, separate channel
 * states, and which setters clear the state.
 */
#include "dsp/filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <numbers>
#include <ostream>

namespace tes::dsp {
namespace {

// Amplitude of the filter's steady-state answer to a unit sine at `hz`, measured by correlation over whole
// periods after the filter has settled.
double MeasuredGain(Filter<double, 1>& filter, double sampleRate, double hz) {
  // The period is rounded to whole samples, so both sums span exact periods: 48000 / 6000 gives 8
  // samples and 8000 / 80 gives 100.
  const auto period = static_cast<std::size_t>(std::llround(sampleRate / hz));
  const double w = 2.0 * std::numbers::pi / static_cast<double>(period); // exactly whole periods
  std::size_t n = 0;
  for (; n < 40 * period; ++n) {
    filter.ProcessSample(std::sin(w * static_cast<double>(n)), 0);
  }
  double inPhase = 0.0;
  double quadrature = 0.0;
  const std::size_t measured = 10 * period;
  for (std::size_t i = 0; i < measured; ++i, ++n) {
    const double y = filter.ProcessSample(std::sin(w * static_cast<double>(n)), 0);
    inPhase += y * std::sin(w * static_cast<double>(n));
    quadrature += y * std::cos(w * static_cast<double>(n));
  }
  // For y = A sin(wn + p), over whole periods inPhase sums to A cos(p) * measured / 2 and
  // quadrature to A sin(p) * measured / 2, so hypot times 2 / measured returns A whatever the
  // phase.
  return 2.0 * std::hypot(inPhase, quadrature) / static_cast<double>(measured);
}

// Second-order Butterworth responses after the bilinear transform with the cut-off pre-warped.
double ExpectedGain(std::int32_t type, double sampleRate, double cutoff, double hz) {
  const auto period = std::llround(sampleRate / hz);
  // Uses the same rounded period as MeasuredGain, so both sides judge the same frequency: 44100 /
  // 3000 = 14.7 rounds to 15, giving f = 2940 Hz.
  const double f = sampleRate / static_cast<double>(period);
  // The pre-warped frequency ratio is 1 at the cut-off, where all three formulas below give 1 /
  // sqrt(2).
  const double omega = std::tan(std::numbers::pi * f / sampleRate) / std::tan(std::numbers::pi * cutoff / sampleRate);
  const double denominator = std::sqrt(1.0 + std::pow(omega, 4.0));
  switch (type) {
  case kLowPass:
    return 1.0 / denominator;
  case kHighPass:
    return omega * omega / denominator;
  // Every type other than low- and high-pass takes the band-pass formula; the cases only use the
  // three known types.
  default:
    return omega / denominator;
  }
}

struct ResponseCase {
  std::int32_t type;
  double sampleRate;
  double cutoff;
  double hz;
};

// Lets gtest print a failing case as readable fields instead of raw bytes.
void PrintTo(const ResponseCase& test, std::ostream* out) {
  *out << "type " << test.type << ", " << test.sampleRate << " Hz rate, cut-off " << test.cutoff << " Hz, at "
       << test.hz << " Hz";
}

class StateVariableResponse : public testing::TestWithParam<ResponseCase> {};

TEST_P(StateVariableResponse, MatchesButterworth) {
  const auto [type, sampleRate, cutoff, hz] = GetParam();
  StateVariableFilter<double, 1> filter(type, sampleRate, cutoff);
  EXPECT_NEAR(MeasuredGain(filter, sampleRate, hz), ExpectedGain(type, sampleRate, cutoff, hz), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StateVariableResponse,
    testing::Values(ResponseCase{kLowPass, 48000.0, 1000.0, 1000.0}, ResponseCase{kLowPass, 48000.0, 1000.0, 200.0},
                    ResponseCase{kLowPass, 48000.0, 1000.0, 6000.0}, ResponseCase{kLowPass, 8000.0, 20.0, 80.0},
                    ResponseCase{kHighPass, 48000.0, 1000.0, 1000.0}, ResponseCase{kHighPass, 48000.0, 1000.0, 250.0},
                    ResponseCase{kBandPass, 48000.0, 1000.0, 1000.0}, ResponseCase{kBandPass, 44100.0, 500.0, 3000.0}));

TEST(StateVariableFilter, ConstantInputSettles) {
  struct Case {
    std::int32_t type;
    double settled;
  };
  // Low-pass passes a constant at unity, while high- and band-pass reject it; one second at a 20
  // Hz cut-off is many time constants, so 1e-9 holds.
  for (const Case test : {Case{kLowPass, 1.0}, Case{kHighPass, 0.0}, Case{kBandPass, 0.0}}) {
    StateVariableFilter<double, 1> filter(test.type, 48000.0, 20.0);
    double y = 0.0;
    for (int i = 0; i < 48000; ++i) {
      y = filter.ProcessSample(1.0, 0);
    }
    EXPECT_NEAR(y, test.settled, 1e-9) << "type " << test.type;
  }
}

TEST(StateVariableFilter, UnknownTypeReturnsZero) {
  // Values outside the three known types.
  for (const std::int32_t type : {0, 4, -1}) {
    StateVariableFilter<double, 1> filter(type, 48000.0, 1000.0);
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(filter.ProcessSample(1.0, 0), 0.0);
    }
  }
}

TEST(StateVariableFilter, ChannelsKeepSeparateStates) {
  StateVariableFilter<double, 2> twoChannels(kLowPass, 48000.0, 1000.0);
  StateVariableFilter<double, 1> alone(kLowPass, 48000.0, 1000.0);
  for (int i = 0; i < 50; ++i) {
    // Channel 1 gets different input each frame, yet channel 0 must match a one-channel filter
    // exactly.
    twoChannels.ProcessSample(-3.0, 1);
    EXPECT_EQ(twoChannels.ProcessSample(1.0, 0), alone.ProcessSample(1.0, 0));
  }
}

TEST(Filters, SetSampleRateClearsTheState) {
  StateVariableFilter<double, 1> used(kLowPass, 96000.0, 20.0);
  DCBlocker<double, 1> usedBlocker(kHighPass, 96000.0, 10.0);
  for (int i = 0; i < 1000; ++i) {
    used.ProcessSample(1.0, 0);
    usedBlocker.ProcessSample(1.0, 0);
  }
  // After the rate change both must match freshly built units frame for frame, so no history
  // survives; the getters show the rate updated and the cut-off kept.
  used.SetSampleRate(48000.0);
  usedBlocker.SetSampleRate(48000.0);
  StateVariableFilter<double, 1> fresh(kLowPass, 48000.0, 20.0);
  DCBlocker<double, 1> freshBlocker(kHighPass, 48000.0, 10.0);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(used.ProcessSample(0.5, 0), fresh.ProcessSample(0.5, 0));
    EXPECT_EQ(usedBlocker.ProcessSample(0.5, 0), freshBlocker.ProcessSample(0.5, 0));
  }
  EXPECT_EQ(used.GetSampleRate(), 48000.0);
  EXPECT_EQ(used.GetCutoff(), 20.0);
}

TEST(Filters, SetCutoffKeepsTheState) {
  StateVariableFilter<double, 1> filter(kLowPass, 48000.0, 100.0);
  for (int i = 0; i < 48000; ++i) {
    filter.ProcessSample(1.0, 0);
  }
  // Having settled at 1, the output stays at 1 right after the change, so the state is kept rather
  // than reset.
  filter.SetCutoff(5000.0);
  EXPECT_NEAR(filter.ProcessSample(1.0, 0), 1.0, 1e-9);
}

TEST(DCBlocker, ConstantDecaysByThePolePerSample) {
  for (const double rate : {44100.0, 48000.0, 192000.0}) {
    DCBlocker<double, 1> blocker(kHighPass, rate, 10.0);
    // At 48000 Hz the pole is 1 - 0.001309 = 0.998691; a constant 0.75 then comes out as 0.75 *
    // pole^n, starting at 0.75 for n = 0.
    const double pole = 1.0 - 2.0 * std::numbers::pi * 10.0 / rate;
    for (int n = 0; n < 2000; ++n) {
      EXPECT_NEAR(blocker.ProcessSample(0.75, 0), 0.75 * std::pow(pole, n), 1e-12) << rate << " " << n;
    }
  }
}

} // namespace
} // namespace tes::dsp
