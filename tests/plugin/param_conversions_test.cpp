/*
 * Checks the conversions from parameter values to processing values: decibels to gain in two
 * forms, percent to a saturation fraction, and preserve to limiter timing in milliseconds and
 * samples. It also checks the parameter table the hosts see. The limiter cases show that preserve
 * is clamped to 0 to 100 and that attack plus hold stays at 4 ms.
 */
#include "plugin/param_conversions.h"

#include <cmath>

#include <gtest/gtest.h>

#include "plugin/parameters.h"

namespace tes {
namespace {

TEST(ParamConversions, DecibelsToGain) {
  EXPECT_NEAR(DecibelsToGainExp(6.0), 1.99526, 1e-5);
  EXPECT_DOUBLE_EQ(DecibelsToGainExp(0.0), 1.0);
  // -1 dB is 10 raised to -1/20.
  EXPECT_DOUBLE_EQ(DecibelsToGainPow(-1.0), std::pow(10.0, -0.05));
  EXPECT_NEAR(DecibelsToGainPow(-20.0), 0.1, 1e-15);
  // The two forms agree to the precision of ln 10 / 20.
  for (double db = -20.0; db <= 20.0; db += 0.5) {
    // The tolerance is relative, scaled by the gain, so it stays as strict at +20 dB as at -20 dB.
    EXPECT_NEAR(DecibelsToGainExp(db), DecibelsToGainPow(db), 1e-11 * DecibelsToGainPow(db));
  }
}

TEST(ParamConversions, SaturationIsAFractionWithinZeroToOne) {
  EXPECT_EQ(SaturationFromPercent(100.0), 1.0);
  EXPECT_EQ(SaturationFromPercent(0.0), 0.0);
  EXPECT_EQ(SaturationFromPercent(37.0), 0.37);
  // Percents outside 0 to 100 are clamped rather than passed through.
  EXPECT_EQ(SaturationFromPercent(150.0), 1.0);
  EXPECT_EQ(SaturationFromPercent(-5.0), 0.0);
}

TEST(ParamConversions, LimiterTimingFollowsPreserve) {
  struct Case {
    double preserve, sampleRate, attackMs, holdMs, releaseMs;
    std::uint64_t attack, release, hold;
  };
  // For example, preserve 50 at 48000 Hz gives attack 2.5 ms × 48 = 120 samples, hold 1.5 ms = 72,
  // and release 125 ms = 6000. At 44100 Hz the 16 ms release, 705.6 samples, becomes 706.
  const Case cases[] = {
      {0.0, 48000.0, 4.0, 0.0, 16.0, 192, 768, 0},
      {25.0, 48000.0, 3.25, 0.75, 70.5, 156, 3384, 36},
      {50.0, 48000.0, 2.5, 1.5, 125.0, 120, 6000, 72},
      {75.0, 48000.0, 2.25, 1.75, 262.5, 108, 12600, 84},
      {100.0, 48000.0, 2.0, 2.0, 400.0, 96, 19200, 96},
      {0.0, 44100.0, 4.0, 0.0, 16.0, 177, 706, 0}, // 176.4 samples round up
      {-10.0, 48000.0, 4.0, 0.0, 16.0, 192, 768, 0},
      {250.0, 48000.0, 2.0, 2.0, 400.0, 96, 19200, 96},
  };
  for (const Case& c : cases) {
    const LimiterTiming t = LimiterTimingFor(c.preserve, c.sampleRate);
    SCOPED_TRACE(c.preserve);
    EXPECT_DOUBLE_EQ(t.attackMs, c.attackMs);
    EXPECT_DOUBLE_EQ(t.holdMs, c.holdMs);
    EXPECT_DOUBLE_EQ(t.releaseMs, c.releaseMs);
    EXPECT_DOUBLE_EQ(t.attackMs + t.holdMs, 4.0);
    EXPECT_EQ(t.attackSamples, c.attack);
    EXPECT_EQ(t.releaseSamples, c.release);
    EXPECT_EQ(t.holdSamples, c.hold);
  }
}

TEST(ParamConversions, BadSampleRateGivesNoTime) {
  // A NaN sample rate gives zero attack and release samples.
  const LimiterTiming t = LimiterTimingFor(50.0, std::nan(""));
  EXPECT_EQ(t.attackSamples, 0u);
  EXPECT_EQ(t.releaseSamples, 0u);
}

TEST(Parameters, TableMatchesTheHostContract) {
  // Exactly six entries, whose names are checked in index order against the host-facing list.
  ASSERT_EQ(kParamTable.size(), 6u);
  const char* names[] = {"drive", "threshold", "normalize", "compensate", "Hal:preserve", "Hal:saturate"};
  for (int i = 0; i < kNumParams; ++i) {
    const ParamInfo& entry = kParamTable[static_cast<std::size_t>(i)];
    EXPECT_EQ(entry.name, names[i]);
    EXPECT_LE(entry.minValue, entry.defaultValue);
    EXPECT_LE(entry.defaultValue, entry.maxValue);
    EXPECT_GT(entry.step, 0.0);
  }
  EXPECT_EQ(InfoOf(kParamThreshold).defaultValue, -1.0);
  EXPECT_EQ(InfoOf(kParamPreserve).defaultValue, 50.0);
}

} // namespace
} // namespace tes
