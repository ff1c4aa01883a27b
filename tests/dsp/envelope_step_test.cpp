#include "dsp/envelope_step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "framework/simd/simd_level.h"

namespace {

using tes::dsp::EnvelopeState;
using tes::dsp::EnvelopeStepFor;

constexpr EnvelopeState kFresh{-1, 0.0, 0.0, 0.0};

// Peak ratios as the detector gives them (1 at or below the threshold): peaks of every size, each followed by
// a stretch of nearly equal ratios, so that releases end within a few ulps above their level.
std::vector<double> Ratios(std::size_t n) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> ratios(n, 1.0);
  std::size_t j = 0;
  while (j < n) {
    const double peak = 1.0 + std::pow(10.0, 4.0 * unit(random) - 2.0);
    const double floor = unit(random) < 0.5 ? 1.0 : 1.0 + unit(random);
    ratios[j++] = std::max(peak, floor);
    const auto stretch = static_cast<std::size_t>(200.0 * unit(random));
    for (std::size_t k = 0; k < stretch && j < n; ++k, ++j) {
      ratios[j] = std::nextafter(floor, floor + static_cast<double>(k % 3));
    }
  }
  return ratios;
}

struct Envelope {
  std::vector<double> out;
  EnvelopeState state;
};

Envelope Step(orvane::simd::Level level, const std::vector<double>& ratios, std::size_t block, std::int32_t length,
              double coefficient) {
  Envelope run{std::vector<double>(ratios.size()), kFresh};
  for (std::size_t j = 0; j < ratios.size(); j += block) {
    const std::size_t frames = std::min(block, ratios.size() - j);
    EnvelopeStepFor(level)(run.state, ratios.data() + j, run.out.data() + j, frames, length, coefficient);
  }
  return run;
}

struct ReleaseCase {
  std::int32_t length;
  double coefficient;
};

// Fast, slow and nearly endless releases, with holds of one frame and longer.
constexpr ReleaseCase kReleases[] = {{1, 0.01}, {3, 0.9}, {40, 0.999}, {2, 0.99999995}};

// Every level's release lands on or above the held level, so the envelope is never below its input ratio.
TEST(EnvelopeStep, NeverFallsBelowTheRatioOnAnyLevel) {
  const std::vector<double> ratios = Ratios(20000);
  for (const orvane::simd::Level level : orvane::simd::AvailableLevels()) {
    for (const ReleaseCase& r : kReleases) {
      const Envelope run = Step(level, ratios, 512, r.length, r.coefficient);
      for (std::size_t j = 0; j < ratios.size(); ++j) {
        ASSERT_GE(run.out[j], ratios[j]) << orvane::simd::LevelName(level) << ", coefficient " << r.coefficient
                                         << ", frame " << j;
      }
    }
  }
}

// The levels differ in the release's rounding only: the hold bit for bit, the envelope within 1e-12, and
// the block size changes nothing on any level.
TEST(EnvelopeStep, LevelsAgreeWithTheBaseline) {
  const std::vector<double> ratios = Ratios(20000);
  for (const ReleaseCase& r : kReleases) {
    const Envelope baseline = Step(orvane::simd::Level::kBaseline, ratios, 20000, r.length, r.coefficient);
    for (const orvane::simd::Level level : orvane::simd::AvailableLevels()) {
      const Envelope whole = Step(level, ratios, 20000, r.length, r.coefficient);
      for (const std::size_t block : {1u, 7u, 512u}) {
        const Envelope blocks = Step(level, ratios, block, r.length, r.coefficient);
        ASSERT_EQ(blocks.out, whole.out) << orvane::simd::LevelName(level) << ", blocks of " << block;
      }
      EXPECT_EQ(whole.state.counter, baseline.state.counter) << orvane::simd::LevelName(level);
      EXPECT_EQ(whole.state.held, baseline.state.held) << orvane::simd::LevelName(level);
      EXPECT_EQ(whole.state.next, baseline.state.next) << orvane::simd::LevelName(level);
      for (std::size_t j = 0; j < ratios.size(); ++j) {
        ASSERT_NEAR(whole.out[j], baseline.out[j], 1e-12 * baseline.out[j])
            << orvane::simd::LevelName(level) << ", coefficient " << r.coefficient << ", frame " << j;
      }
    }
  }
}

} // namespace
