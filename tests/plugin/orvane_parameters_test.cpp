#include <cfloat>
#include <cmath>
#include <cstddef>

#include <gtest/gtest.h>

#include "orvane_test_host.h"
#include "signals.h"

namespace tes::test {
namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
// Enough for the drive and output gains to finish their glide (about 73 ms) before the measured part.
constexpr std::size_t kFrames = 9600;
constexpr std::size_t kMeasureFrom = 6000;

double OutputPeakDb(OrvaneTestHost& host, double inputAmplitude) {
  const StereoSignal output = host.Run(Sine(kFrames, inputAmplitude, 1000.0, kRate));
  EXPECT_EQ(host.AudioThreadAllocations(), 0u);
  return ToDecibels(Peak(output.left, kMeasureFrom));
}

TEST(OrvaneParameters, DriveRaisesTheLevelBeforeTheLimiter) {
  OrvaneTestHost host(kRate, kBlock);
  host.QueueParam(kParamThreshold, 0.0);
  host.QueueParam(kParamDrive, 6.0);
  EXPECT_NEAR(OutputPeakDb(host, DecibelsToGain(-20.0)), -14.0, 0.05);
}

TEST(OrvaneParameters, ThresholdIsTheOutputCeiling) {
  OrvaneTestHost host(kRate, kBlock);
  host.QueueParam(kParamThreshold, -9.0);
  EXPECT_NEAR(OutputPeakDb(host, 1.0), -9.0, 0.3);
}

// Absurd but finite input is limited by the gain like any other: nothing is left for the clipper, whose cut
// edges would ring above the ceiling once down-sampled. The ceiling is the threshold times the output gain.
TEST(OrvaneParameters, AbsurdInputStaysUnderTheCeiling) {
  struct Case {
    const char* name;
    double amplitude;
    bool alternating; // +-amplitude every sample, else one impulse of amplitude
    double saturate;
    double compensate;
  };
  constexpr double kThresholdDb = -1.0;
  const Case cases[] = {
      {"+-1e12 alternating", 1e12, true, 0.0, 0.0},
      {"+-1e30 alternating", 1e30, true, 0.0, 0.0},
      {"+-FLT_MAX alternating", static_cast<double>(FLT_MAX), true, 0.0, 0.0},
      {"1e12 impulse", 1e12, false, 0.0, 0.0},
      {"1e30 impulse", 1e30, false, 0.0, 0.0},
      {"FLT_MAX impulse", static_cast<double>(FLT_MAX), false, 0.0, 0.0},
      {"1e30 impulse, compensated", 1e30, false, 0.0, 4.0},
      {"+-1e30 alternating, saturated", 1e30, true, 100.0, 0.0},
      {"1e30 impulse, saturated", 1e30, false, 100.0, 0.0},
      {"+-1e200 alternating (a double host's)", 1e200, true, 0.0, 0.0},
      {"+-DBL_MAX alternating", DBL_MAX, true, 0.0, 0.0},
      {"DBL_MAX impulse, saturated", DBL_MAX, false, 100.0, 0.0},
  };
  for (const Case& c : cases) {
    OrvaneTestHost host(kRate, kBlock);
    host.QueueParam(kParamThreshold, kThresholdDb);
    host.QueueParam(kParamSaturate, c.saturate);
    host.QueueParam(kParamCompensate, c.compensate);
    // Silence first, so that the output gain's glide has ended when the input arrives.
    std::vector<double> input(kFrames, 0.0);
    for (std::size_t i = kMeasureFrom; i < kFrames; ++i) {
      input[i] = c.alternating ? (i % 2 == 0 ? c.amplitude : -c.amplitude) : (i == kMeasureFrom ? c.amplitude : 0.0);
    }
    const StereoSignal output = host.Run(input);
    const double ceiling = DecibelsToGain(kThresholdDb + c.compensate);
    EXPECT_LE(Peak(output.left), ceiling) << c.name << ": " << ToDecibels(Peak(output.left)) << " dB";
    EXPECT_LE(Peak(output.right), ceiling) << c.name;
    EXPECT_GT(Peak(output.left), DecibelsToGain(kThresholdDb + c.compensate - 12.0)) << c.name; // limited, not muted
  }
}

TEST(OrvaneParameters, CompensateGainsTheLimitedOutput) {
  OrvaneTestHost host(kRate, kBlock);
  host.QueueParam(kParamThreshold, -9.0);
  host.QueueParam(kParamCompensate, 4.0);
  host.QueueParam(kParamNormalize, -15.0); // not the active gain mode: no effect
  EXPECT_NEAR(OutputPeakDb(host, 1.0), -5.0, 0.3);
}

TEST(OrvaneParameters, NormalizeSetsTheOutputPeakInItsGainMode) {
  OrvaneTestHost host(kRate, kBlock);
  host.Plugin().Settings().gain_mode.exchange(kGainModeNormalize);
  host.Plugin().UpdateOutputGain(kGainModeNormalize);
  host.QueueParam(kParamThreshold, -12.0);
  host.QueueParam(kParamNormalize, -2.0);
  host.QueueParam(kParamCompensate, 10.0); // not the active gain mode: no effect
  EXPECT_NEAR(OutputPeakDb(host, 1.0), -2.0, 0.3);
}

TEST(OrvaneParameters, SaturationSoftensPeaksSoTheLimiterTakesLess) {
  // A sine twice the threshold: without saturation the limiter brings it down to a clean sine at the
  // threshold; saturation squares it off first, so more of it stays near the ceiling and it is louder.
  double rms[2] = {};
  for (const double saturate : {0.0, 100.0}) {
    OrvaneTestHost host(kRate, kBlock);
    host.QueueParam(kParamThreshold, -6.0);
    host.QueueParam(kParamSaturate, saturate);
    const StereoSignal output = host.Run(Sine(kFrames, DecibelsToGain(0.0), 1000.0, kRate));
    EXPECT_LE(Peak(output.left, kMeasureFrom), DecibelsToGain(-6.0 + 0.5));
    rms[saturate > 0.0 ? 1 : 0] = Rms(output.left, kMeasureFrom);
    EXPECT_EQ(host.AudioThreadAllocations(), 0u);
  }
  EXPECT_NEAR(ToDecibels(rms[0]), -6.0 - 3.01, 0.3); // a clean sine at the threshold
  EXPECT_GT(ToDecibels(rms[1]), ToDecibels(rms[0]) + 0.5);
}

TEST(OrvaneParameters, PreserveLengthensTheRelease) {
  // A burst far over the threshold, then a quiet tone: a longer release keeps the tone down for longer.
  std::vector<double> signal = Sine(kFrames, 0.1, 1000.0, kRate);
  for (std::size_t i = 2000; i < 2400; ++i) {
    signal[i] *= 40.0;
  }
  double quietTone[2] = {};
  for (const double preserve : {0.0, 100.0}) {
    OrvaneTestHost host(kRate, kBlock);
    host.QueueParam(kParamThreshold, -6.0);
    host.QueueParam(kParamPreserve, preserve);
    const StereoSignal output = host.Run(signal);
    const std::size_t from = 2400 + static_cast<std::size_t>(host.Latency()) + 2400; // 50 ms after the burst
    quietTone[preserve > 0.0 ? 1 : 0] =
        Rms(std::vector<double>(output.left.begin() + from, output.left.begin() + from + 960));
  }
  EXPECT_GT(quietTone[0], quietTone[1] * 1.5);
}

TEST(OrvaneParameters, ParameterChangesWhileBypassedApplyAfterwards) {
  OrvaneTestHost host(kRate, kBlock);
  host.Plugin().Settings().bypassed.exchange(true);
  host.QueueParam(kParamThreshold, -12.0);
  host.Run(Sine(2048, 1.0, 1000.0, kRate));
  host.Plugin().Settings().bypassed.exchange(false);
  EXPECT_NEAR(OutputPeakDb(host, 1.0), -12.0, 0.3);
}

TEST(OrvaneProcessing, EnteringBypassStartsFromSilence) {
  OrvaneTestHost host(kRate, kBlock);
  host.Run(Sine(4096, 0.5, 1000.0, kRate));
  host.Plugin().Settings().bypassed.exchange(true);
  const std::vector<double> input = Sine(4096, 0.5, 700.0, kRate);
  const StereoSignal output = host.Run(input);
  EXPECT_EQ(output.left, Delayed(input, static_cast<std::size_t>(host.Latency())));
}

} // namespace
} // namespace tes::test
