/*
 * Checks ZeroCrossTrigger against a brute-force reference that low-passes and DC-blocks a whole
 * signal, then finds its last falling zero crossing, over silence, sines, an offset sine and
 * noise. Other tests cover the quiet detector: the hold length in samples derived from the sample
 * rate, the level at which a sample counts as quiet, and how Reset and SetSampleRate change the
 * count. A last test feeds, resets and re-rates one trigger under an allocation guard to show that
 * none of these allocate.
 */
#include "dsp/zero_cross_trigger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <vector>

#include "dsp/filter.h"
#include "tests/support/allocation_counter.h"

namespace tes::dsp {
namespace {

constexpr double kRate = 48000.0;

// Brute force: filter the whole signal, then search it for the last step from not negative to negative,
// the sample before the first one counting as negative.
std::optional<std::size_t> LastFallingEdge(const std::vector<double>& signal, double rate, double cutoff) {
  // A low-pass at the cutoff followed by a 10 Hz high-pass DC blocker, each on channel 0; the
  // tests expect the trigger's answer to match this chain's.
  StateVariableFilter<double, 1> lowPass(kLowPass, rate, cutoff);
  DCBlocker<double, 1> blocker(kHighPass, rate, 10.0);
  std::vector<bool> negative;
  negative.reserve(signal.size());
  for (const double x : signal) {
    // std::signbit counts -0.0 as negative, so a filter output of negative zero is a negative
    // sample.
    negative.push_back(std::signbit(blocker.ProcessSample(lowPass.ProcessSample(x, 0), 0)));
  }
  std::optional<std::size_t> last;
  for (std::size_t i = 0; i < negative.size(); ++i) {
    // Treating the sample before the first as negative means a signal that starts negative has no
    // edge at index 0. Example: the signs + - - + - give edges at 1 and 4, and 4 is returned.
    const bool before = i == 0 ? true : negative[i - 1];
    if (!before && negative[i]) {
      last = i;
    }
  }
  // Empty when no step from not negative to negative occurs, as for a signal that never turns
  // negative after a non-negative sample.
  return last;
}

std::vector<double> Generate(std::size_t count, const std::function<double(std::size_t)>& at) {
  std::vector<double> v(count);
  for (std::size_t i = 0; i < count; ++i) {
    v[i] = at(i);
  }
  return v;
}

// Returns the trigger's answer only after the whole signal has been fed, not after each sample.
std::optional<std::size_t> Feed(ZeroCrossTrigger& trigger, const std::vector<double>& signal) {
  for (const double x : signal) {
    trigger.Process(x);
  }
  return trigger.LastCrossing();
}

struct SignalCase {
  const char* name;
  std::vector<double> signal;
};

// The fixed seed 7 makes the noise, and so the expected crossing, the same on every run.
std::vector<SignalCase> Signals() {
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0.0, 0.3);
  const auto sine = [](double hz, double offset) {
    return
        [=](std::size_t i) { return offset + std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / kRate); };
  };
  return {
      {"Silence", std::vector<double>(4800, 0.0)},
      {"Sine5Hz", Generate(48000, sine(5.0, 0.0))},
      {"Sine50Hz", Generate(9600, sine(50.0, 0.0))},
      {"Sine200Hz", Generate(4800, sine(200.0, 0.0))},
      {"OffsetSine", Generate(24000, sine(30.0, 0.8))},
      {"Noise", Generate(9600, [&](std::size_t) { return noise(random); })},
  };
}

TEST(ZeroCrossTrigger, FindsTheLastFallingEdgeOfTheFilteredSignal) {
  for (const SignalCase& test : Signals()) {
    // The arguments are the rate, the 20 Hz cutoff the reference also uses, a 0.001 s hold and a
    // quiet threshold of 0.0001; each case gets a fresh trigger.
    ZeroCrossTrigger trigger(kRate, 20.0, 0.001, 0.0001);
    EXPECT_EQ(Feed(trigger, test.signal), LastFallingEdge(test.signal, kRate, 20.0)) << test.name;
  }
}

TEST(ZeroCrossTrigger, ResetStartsAFreshSearch) {
  const std::vector<SignalCase> signals = Signals();
  ZeroCrossTrigger trigger(kRate, 20.0, 0.001, 0.0001);
  for (const SignalCase& test : signals) {
    // One trigger serves every case, so Reset must clear whatever the previous signal left behind.
    trigger.Reset();
    EXPECT_EQ(Feed(trigger, test.signal), LastFallingEdge(test.signal, kRate, 20.0)) << test.name;
  }
}

TEST(ZeroCrossTrigger, SignalThatStaysPositiveHasNoCrossing) {
  ZeroCrossTrigger trigger(kRate, 20.0, 0.001, 0.0001);
  Feed(trigger, Generate(9600, [](std::size_t i) {
         return std::sin(2.0 * std::numbers::pi * 50.0 * static_cast<double>(i) / kRate);
       }));
  // The 50 Hz sine yields a crossing first. The empty results after Reset, and after a constant
  // 1.0, show that Reset cleared it and that a positive signal adds none.
  ASSERT_TRUE(trigger.LastCrossing().has_value());
  trigger.Reset();
  EXPECT_FALSE(trigger.LastCrossing().has_value());
  EXPECT_EQ(Feed(trigger, std::vector<double>(200, 1.0)), std::nullopt);
}

TEST(ZeroCrossTrigger, HoldBelowOneSampleIsAlwaysQuiet) {
  for (const double hold : {0.0, 0.00001, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    ZeroCrossTrigger trigger(kRate, 20.0, hold, 0.0001);
    // Zero, a hold under one sample (0.00001 s is 0.48 samples at 48 kHz), a negative hold and NaN
    // all give zero hold samples; with no hold, every sample leaves the trigger quiet, even 1.0.
    EXPECT_EQ(trigger.HoldSamples(), 0u);
    for (const double x : {1.0, -1.0, 0.0, 0.5}) {
      trigger.Process(x);
      EXPECT_TRUE(trigger.IsQuiet()) << "hold " << hold;
    }
  }
}

TEST(ZeroCrossTrigger, QuietAfterHoldSamplesAtOrBelowTheThreshold) {
  ZeroCrossTrigger trigger(192000.0, 20.0, 0.001, 0.0001);
  // 192000 × 0.001 = 192 samples.
  ASSERT_EQ(trigger.HoldSamples(), 192u);
  // A newly built trigger starts quiet.
  EXPECT_TRUE(trigger.IsQuiet());
  for (int round = 0; round < 2; ++round) {
    trigger.Process(0.00011); // louder than the threshold
    EXPECT_FALSE(trigger.IsQuiet());
    // 191 samples at ±0.0001 leave it loud, so the quiet count needs 192 samples at or below the
    // threshold, and the 192nd, 0.0, turns it quiet. The second round shows that one loud sample
    // restarts the count.
    for (int i = 0; i < 191; ++i) {
      trigger.Process(i % 2 == 0 ? 0.0001 : -0.0001); // at the threshold counts as quiet
    }
    EXPECT_FALSE(trigger.IsQuiet()) << "round " << round;
    trigger.Process(0.0);
    EXPECT_TRUE(trigger.IsQuiet()) << "round " << round;
  }
}

TEST(ZeroCrossTrigger, ResetKeepsQuietButRestartsTheCount) {
  ZeroCrossTrigger trigger(192000.0, 20.0, 0.001, 0.0001);
  trigger.Process(1.0);
  trigger.Reset();
  // After a loud sample, Reset leaves the trigger not quiet and restarts the count: 191 quiet
  // samples are one short of the 192-sample hold.
  EXPECT_FALSE(trigger.IsQuiet());
  Feed(trigger, std::vector<double>(191, 0.0));
  EXPECT_FALSE(trigger.IsQuiet());
}

TEST(ZeroCrossTrigger, SetSampleRateFollowsTheNewRateAndKeepsTheHoldLength) {
  ZeroCrossTrigger trigger(kRate, 20.0, 0.001, 0.0001); // hold 48 samples
  trigger.Process(1.0);
  Feed(trigger, std::vector<double>(40, 0.0));
  // Doubling the rate keeps HoldSamples at 48 instead of recomputing 96, and the 40 quiet samples
  // counted before the change do not carry over: 47 more leave the trigger loud, and the 48th
  // makes it quiet.
  trigger.SetSampleRate(96000.0);
  EXPECT_EQ(trigger.HoldSamples(), 48u);
  Feed(trigger, std::vector<double>(47, 0.0));
  EXPECT_FALSE(trigger.IsQuiet());
  trigger.Process(0.0);
  EXPECT_TRUE(trigger.IsQuiet());

  // A 40 Hz sine at 96 kHz checks that the filters follow the new rate; the reference is computed
  // at that rate too.
  const std::vector<double> signal = Generate(
      19200, [](std::size_t i) { return std::sin(2.0 * std::numbers::pi * 40.0 * static_cast<double>(i) / 96000.0); });
  trigger.Reset();
  EXPECT_EQ(Feed(trigger, signal), LastFallingEdge(signal, 96000.0, 20.0));
}

// Searching, resetting and following a new rate allocate nothing once the trigger is built.
TEST(ZeroCrossTrigger, AllocatesNothingAfterConstruction) {
  ZeroCrossTrigger trigger(kRate, 20.0, 0.001, 0.0001);
  // Signals()[2] is the 50 Hz sine. It and the trigger are built before the guard, so only the
  // work done after construction is counted.
  const std::vector<double> signal = Signals()[2].signal;
  test::AllocationGuard guard;
  for (int search = 0; search < 3; ++search) {
    trigger.Reset();
    Feed(trigger, signal);
    // Alternates between 96 kHz and 48 kHz, so each rate change is measured under the guard.
    trigger.SetSampleRate(search % 2 == 0 ? 96000.0 : kRate);
  }
  EXPECT_EQ(guard.Count(), 0u);
}

} // namespace
} // namespace tes::dsp
