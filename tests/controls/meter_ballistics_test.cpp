/*
 * Checks the meter ballistics the editor relies on: how fast the level climbs toward a louder
 * input, how it holds and then falls through silence, and how the held peak lags behind. It also
 * checks how the per-sample coefficients and hold lengths scale with the sample rate, and that bad
 * settings leave the meter as it was. Each test builds a fresh meter through EditorMeter and
 * drives it one sample at a time with the two helpers. The last test covers the text readout shown
 * beside a meter.
 */
#include "controls/displays/meter_ballistics.h"
#include "controls/displays/meter_readout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace tes::control {
namespace {

constexpr double kRate = 192000.0; // 48 kHz oversampled four times

using Meter = MeterBallistics<2>;

// As the editor sets its meters up: -20..0 dB, rising at 200 dB/s, holding peaks for a second.
Meter EditorMeter(double rate = kRate) {
  Meter meter(rate);
  meter.SetLevelRange(-20.0, 0.0);
  meter.SetRiseRate(200.0);
  meter.SetPeakHold(1000.0);
  return meter;
}

double Db(double amplitude) { return 20.0 * std::log10(amplitude); }

// Feeds `amplitude` on both channels until the level reaches it; answers the seconds that took (or -1 when it
// did not within `limit` seconds). The level must never pass the amplitude.
double SecondsToReach(Meter& meter, double amplitude, double limit = 2.0) {
  // Runs at most limit times kRate samples, 384000 for the default two seconds, and answers the
  // sample count divided by kRate.
  for (std::uint64_t n = 1; n <= static_cast<std::uint64_t>(limit * kRate); ++n) {
    // Channel 1 gets the negated amplitude, yet its peak hold reads back the positive amplitude,
    // so the meter works on magnitude.
    meter.ProcessSample({amplitude, -amplitude});
    EXPECT_LE(meter.Level(0), amplitude);
    // Exact equality can end the loop because a rising level is capped at the input rather than
    // stepping past it.
    if (meter.Level(0) == amplitude) {
      return static_cast<double>(n) / kRate;
    }
  }
  return -1.0;
}

void Silence(Meter& meter, double seconds) {
  for (std::uint64_t n = 0; n < static_cast<std::uint64_t>(seconds * kRate); ++n) {
    meter.ProcessSample({0.0, 0.0});
  }
}

TEST(MeterBallistics, RisesAtTheRiseRateAndNeverPastThePeak) {
  struct Case {
    const char* from;
    bool fromFloor;
    double amplitude;
    double seconds; // (start dB - target dB) / 200 dB/s
  };
  // Worked times: from -80 dB to 0.5 (-6.02 dB) is 73.98 / 200, about 0.37 s; to full scale it is
  // 0.4 s; and from the -20 dB floor it is 0.1 s.
  for (const Case c :
       {Case{"a new meter (-80 dB)", false, 0.5, (80.0 + Db(0.5)) / 200.0},
        Case{"a new meter (-80 dB)", false, 1.0, 80.0 / 200.0}, Case{"the -20 dB floor", true, 1.0, 20.0 / 200.0}}) {
    Meter meter = EditorMeter();
    if (c.fromFloor) {
      // Two seconds of silence bring the level down to the floor: 40 ms of hold plus 13.98 dB at
      // 50 dB/s is about 0.32 s.
      ASSERT_GT(SecondsToReach(meter, 0.5), 0.0);
      Silence(meter, 2.0);
      ASSERT_LE(meter.Level(0), meter.FloorLevel());
      ASSERT_GT(meter.Level(0), meter.FloorLevel() * meter.FallCoeff() * 0.999999); // at most one step below
    }
    EXPECT_NEAR(SecondsToReach(meter, c.amplitude), c.seconds, 2.0 / kRate) << c.from << " to " << c.amplitude;
    EXPECT_EQ(meter.PeakHold(1), c.amplitude); // the hold follows the level up at once
  }
}

TEST(MeterBallistics, ANewMeterStaysBelowTheFloorForThreeTenthsOfASecond) {
  Meter meter = EditorMeter();
  // From -80 dB the level needs 60 dB / 200 dB/s = 0.3 s, 57600 samples, to reach the floor; the
  // loop stops one sample short, and the two extra samples carry it across.
  for (std::uint64_t n = 0; n < static_cast<std::uint64_t>(0.3 * kRate) - 1; ++n) {
    meter.ProcessSample({0.5, 0.5});
    ASSERT_LE(meter.Level(0), meter.FloorLevel()) << n;
  }
  meter.ProcessSample({0.5, 0.5});
  meter.ProcessSample({0.5, 0.5});
  EXPECT_GT(meter.Level(0), meter.FloorLevel());
}

TEST(MeterBallistics, HoldsThenFallsAtFiftyDbPerSecond) {
  // After a full-scale signal stops: the level holds 40 ms, then falls at 50 dB/s to the floor; the held peak
  // stays a second after the level left it, then falls at the same rate.
  struct Case {
    double seconds; // of silence
    double levelDb, holdDb;
  };
  // At 0.24 s there were 40 ms of hold plus 0.2 s at 50 dB/s, giving -10 dB. The held peak stays
  // at 0 dB until 1.04 s, a second after the level left it, so 1.14 s gives -5 dB and 1.34 s gives
  // -15 dB.
  for (const Case c : {Case{0.02, 0.0, 0.0}, Case{0.04, 0.0, 0.0}, Case{0.24, -10.0, 0.0}, Case{0.34, -15.0, 0.0},
                       Case{1.04, -20.0, 0.0}, Case{1.14, -20.0, -5.0}, Case{1.34, -20.0, -15.0}}) {
    Meter meter = EditorMeter();
    ASSERT_GT(SecondsToReach(meter, 1.0), 0.0);
    Silence(meter, c.seconds);
    EXPECT_NEAR(Db(meter.Level(0)), c.levelDb, 0.01) << c.seconds << " s";
    EXPECT_NEAR(Db(meter.PeakHold(0)), c.holdDb, 0.01) << c.seconds << " s";
    EXPECT_GE(meter.PeakHold(0), meter.Level(0));
  }
}

TEST(MeterBallistics, RisesAgainAtOnceWhileFalling) {
  Meter meter = EditorMeter();
  ASSERT_GT(SecondsToReach(meter, 1.0), 0.0);
  Silence(meter, 0.2); // falling, at -8 dB
  const double falling = meter.Level(0);
  const double louder = falling * 1.01;
  meter.ProcessSample({louder, 0.0});
  // A rise is one multiplication by RiseCoeff per sample, capped at the input, so the louder
  // sample lifts the level by only that one step.
  EXPECT_DOUBLE_EQ(meter.Level(0), std::min(falling * meter.RiseCoeff(), louder));
  EXPECT_LT(meter.Level(1), falling); // the other channel keeps falling
}

TEST(MeterBallistics, CoefficientsFollowTheRate) {
  Meter meter = EditorMeter(352800.0);
  // RiseCoeff is the dB per sample turned into a gain, 10 to the power of dB per sample over 20;
  // the 40 ms level hold is 0.04 × 352800 = 14112 samples.
  EXPECT_DOUBLE_EQ(meter.RiseCoeff(), std::pow(10.0, 200.0 / 352800.0 / 20.0));
  EXPECT_EQ(meter.LevelHoldSamples(), 14112u);
  EXPECT_EQ(meter.PeakHoldSamples(), 352800u);

  // A new rate recomputes the coefficients and hold lengths, so 3840 is 0.04 s at 96 kHz, while
  // the dB rates stay as set.
  meter.SetSampleRate(96000.0);
  EXPECT_EQ(meter.PeakHoldSamples(), 96000u);
  EXPECT_EQ(meter.LevelHoldSamples(), 3840u);
  EXPECT_DOUBLE_EQ(meter.RiseCoeff(), std::pow(10.0, 200.0 / 96000.0 * 0.05));
  EXPECT_DOUBLE_EQ(meter.FallCoeff(), std::pow(10.0, -50.0 / 96000.0 * 0.05));
  EXPECT_EQ(meter.RiseDbPerSecond(), 200.0);
  EXPECT_EQ(meter.FallDbPerSecond(), 50.0);
}

TEST(MeterBallistics, RefusesSettingsThatWouldDivideByZeroOrOverflow) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  Meter meter = EditorMeter();
  const Meter before = meter;
  for (const double rate : {0.0, -48000.0, nan, inf}) {
    meter.SetSampleRate(rate);
  }
  // Refused ranges: a floor equal to or above the top, or a bound that is not finite.
  for (const auto& [floor, top] : {std::pair{0.0, 0.0}, std::pair{-6.0, -6.0}, std::pair{0.0, -20.0},
                                   std::pair{nan, 0.0}, std::pair{-20.0, inf}}) {
    meter.SetLevelRange(floor, top);
  }
  for (const double rise : {0.0, -200.0, nan, inf}) {
    meter.SetRiseRate(rise);
  }
  for (const double hold : {-1.0, nan, inf}) {
    meter.SetPeakHold(hold);
  }
  EXPECT_EQ(meter.SampleRate(), before.SampleRate());
  EXPECT_EQ(meter.FloorDb(), before.FloorDb());
  EXPECT_EQ(meter.TopDb(), before.TopDb());
  EXPECT_EQ(meter.FloorLevel(), before.FloorLevel());
  EXPECT_EQ(meter.RiseCoeff(), before.RiseCoeff());
  EXPECT_EQ(meter.FallCoeff(), before.FallCoeff());
  EXPECT_EQ(meter.PeakHoldSamples(), before.PeakHoldSamples());
  // A meter constructed with a zero rate takes kStandInDisplayRate instead.
  EXPECT_EQ(Meter(0.0).SampleRate(), kStandInDisplayRate);
}

TEST(MeterBallistics, ScaleFractionsAndDecibels) {
  const Meter meter = EditorMeter();
  struct Case {
    double amplitude, fraction;
  };
  // 0.5 maps to (20 - 6.02) / 20, about 0.70. Both 0.05 (-26 dB) and 0.0 clamp to the bottom of
  // the scale, and 2.0 (+6 dB) clamps to the top.
  for (const Case c : {Case{0.5, (20.0 + Db(0.5)) / 20.0}, Case{0.1, 0.0}, Case{0.05, 0.0}, Case{1.0, 1.0},
                       Case{2.0, 1.0}, Case{0.0, 0.0}}) {
    EXPECT_NEAR(meter.ScaleFraction(meter.ToDb(c.amplitude)), c.fraction, 1e-12) << c.amplitude;
  }
  EXPECT_EQ(meter.ToDb(0.05), -20.0);
}

TEST(MeterReadout, OneDecimalOrMinusInfinity) {
  struct Case {
    double db;
    const char* text;
  };
  // Rounds to one decimal and keeps the minus sign on -0.04; anything at or below the -20 dB floor
  // reads "-Inf", while -19.96 rounds to "-20.0" because it is still above the floor.
  for (const Case c : {Case{-6.02, "-6.0"}, Case{2.5, "2.5"}, Case{-0.04, "-0.0"}, Case{0.0, "0.0"},
                       Case{-19.96, "-20.0"}, Case{-20.0, "-Inf"}, Case{-80.0, "-Inf"}}) {
    EXPECT_EQ(MeterReadout(c.db, -20.0), c.text) << c.db;
  }
}

} // namespace
} // namespace tes::control
