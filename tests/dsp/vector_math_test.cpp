#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "dsp/saturation.h"
#include "dsp/vector_math.h"
#include "framework/simd/simd_level.h"

namespace {

using tes::dsp::VectorMath;

// The tables this processor runs, with their names.
std::vector<std::pair<const char*, const VectorMath*>> TablesHere() {
  std::vector<std::pair<const char*, const VectorMath*>> tables;
  for (const orvane::simd::Level level : orvane::simd::AvailableLevels()) {
    tables.emplace_back(orvane::simd::LevelName(level), &tes::dsp::VectorMathFor(level));
  }
  return tables;
}

// Signed values around a threshold of 0.5, with the awkward ones: zeros of both signs, infinities, NaN.
std::vector<double> Samples(std::size_t n) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> sample(-3.0, 3.0);
  std::vector<double> v(n);
  for (double& x : v) {
    x = sample(random);
  }
  const double specials[] = {0.0,
                             -0.0,
                             0.5,
                             -0.5,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
  for (std::size_t i = 0; i < std::size(specials) && 3 * i < n; ++i) {
    v[i * 3] = specials[i];
  }
  return v;
}

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Every width computes each element exactly as the plain loop: bit for bit, tails (odd lengths) included.
TEST(VectorMath, EveryWidthGivesThePlainLoopsValuesBitForBit) {
  for (const std::size_t n : {0u, 1u, 7u, 64u, 2049u}) {
    const std::vector<double> x = Samples(n);
    std::vector<double> positive = Samples(n);
    for (double& v : positive) {
      v = std::abs(v) + 0.25;
    }
    for (const auto& [name, table] : TablesHere()) {
      std::vector<double> divided = x, dividedBy = x, reciprocals(n), curve(n, 1.0);
      table->divide(divided.data(), positive.data(), n);
      table->divideBy(dividedBy.data(), 3.0, n);
      table->reciprocals(positive.data(), reciprocals.data(), n);
      table->keepLargerReduction(x.data(), curve.data(), n, 0.5, 1.7);
      for (std::size_t j = 0; j < n; ++j) {
        double kept = 1.0;
        const double a = std::abs(x[j]);
        if (a >= 0.5) {
          kept = std::max(kept, tes::dsp::SaturationReduction(a, 0.5, 1.7));
        }
        ASSERT_TRUE(SameBits(divided[j], x[j] / positive[j])) << name << " divide " << j;
        ASSERT_TRUE(SameBits(dividedBy[j], x[j] / 3.0)) << name << " divideBy " << j;
        ASSERT_TRUE(SameBits(reciprocals[j], 1.0 / positive[j])) << name << " reciprocals " << j;
        ASSERT_TRUE(SameBits(curve[j], kept)) << name << " keepLargerReduction " << j << " of " << x[j];
      }
    }
  }
}

// The loops of the limiter's detector and amplifier, the model's reduction product and the input cleaning give
// the plain loops' values bit for bit, NaN, infinities, subnormal and huge samples included.
TEST(VectorMath, LimiterLoopsGiveThePlainLoopsValuesBitForBit) {
  for (const std::size_t n : {0u, 1u, 7u, 64u, 2049u}) {
    std::vector<double> x = Samples(n);
    const double awkward[] = {4e-320, -4e-320, 2e95, -2e95, 1e90, -1e90};
    for (std::size_t i = 0; i < std::size(awkward) && 3 * i + 1 < n; ++i) {
      x[3 * i + 1] = awkward[i];
    }
    std::vector<double> other = Samples(n + 5);
    other.erase(other.begin(), other.begin() + 5);
    for (const auto& [name, table] : TablesHere()) {
      std::vector<double> product = x, clipped(n, 42.0), above(n, 42.0), raised = other, cleaned = x;
      table->multiply(product.data(), other.data(), n);
      table->multiplyClipped(x.data(), other.data(), clipped.data(), n, -0.5, 0.5);
      table->magnitudesAbove(x.data(), above.data(), n, 0.5);
      table->raiseToMagnitudes(x.data(), raised.data(), n);
      table->cleanAndHold(cleaned.data(), n, 1e90);
      for (std::size_t j = 0; j < n; ++j) {
        const double y = x[j] * other[j];
        const double low = -0.5 > y ? -0.5 : y;
        const double a = std::abs(x[j]);
        const bool normal = a >= std::numeric_limits<double>::min() && a <= std::numeric_limits<double>::max();
        const double clean = normal ? x[j] : 0.0;
        ASSERT_TRUE(SameBits(product[j], y) || (std::isnan(product[j]) && std::isnan(y))) << name << " multiply " << j;
        ASSERT_TRUE(SameBits(clipped[j], 0.5 < low ? 0.5 : low) || (std::isnan(clipped[j]) && std::isnan(y)))
            << name << " multiplyClipped " << j;
        ASSERT_TRUE(SameBits(above[j], a > 0.5 ? a : 0.5)) << name << " magnitudesAbove " << j;
        ASSERT_TRUE(SameBits(raised[j], a > other[j] ? a : other[j])) << name << " raiseToMagnitudes " << j;
        ASSERT_TRUE(SameBits(cleaned[j], std::clamp(clean, -1e90, 1e90))) << name << " cleanAndHold " << j;
      }
    }
  }
}

// The detector's peak ratios are the magnitudes held at the limit, over it, capped: bit for bit, in vectors
// wholly below the limit (which skip the division) as well as in loud ones.
TEST(VectorMath, PeakRatiosGiveThePlainLoopsValuesBitForBit) {
  struct Case {
    const char* name;
    double scale; // of the samples, which reach 3 before scaling; limit 0.5, cap 4
  };
  for (const Case& c : {Case{"mixed", 1.0}, Case{"quiet", 0.16}, Case{"capped", 1e95}}) {
    for (const std::size_t n : {0u, 1u, 7u, 64u, 2049u}) {
      std::vector<double> x = Samples(n);
      for (double& v : x) {
        v *= c.scale;
      }
      for (const auto& [name, table] : TablesHere()) {
        std::vector<double> ratios = x;
        table->peakRatios(ratios.data(), 0.5, 4.0, n);
        for (std::size_t j = 0; j < n; ++j) {
          const double a = std::abs(x[j]);
          const double expected = std::min((a > 0.5 ? a : 0.5) / 0.5, 4.0);
          ASSERT_TRUE(SameBits(ratios[j], expected)) << name << " " << c.name << " " << j << " of " << x[j];
        }
      }
    }
  }
}

// Narrowing gives each value's float bits as a cast rounds them, XOR the even or odd word of the masks, tails
// included; values beyond the float range and below its normal range as well; into two destinations alike.
TEST(VectorMath, NarrowingGivesTheCastsBitsXorTheMasks) {
  for (const std::uint64_t masks : {std::uint64_t{0}, std::uint64_t{0x3f800000bf000000}}) {
    for (const std::size_t n : {0u, 1u, 3u, 16u, 17u, 33u, 2049u}) {
      std::vector<double> x = Samples(n);
      const double awkward[] = {1e300, -1e300, 4e-320, 1e-40, 0.1, 3.4028235677973366e38};
      for (std::size_t i = 0; i < std::size(awkward) && 3 * i + 1 < n; ++i) {
        x[3 * i + 1] = awkward[i];
      }
      for (const auto& [name, table] : TablesHere()) {
        std::vector<std::uint32_t> to(n + 1, 42u), first(n + 1, 42u), second(n + 1, 42u);
        table->narrowMasked(x.data(), to.data(), n, masks);
        table->narrowMaskedTwice(x.data(), first.data(), second.data(), n, masks);
        for (std::size_t i = 0; i < n; ++i) {
          const auto mask = static_cast<std::uint32_t>(i % 2 == 0 ? masks : masks >> 32);
          ASSERT_EQ(to[i], std::bit_cast<std::uint32_t>(static_cast<float>(x[i])) ^ mask)
              << name << " " << i << " of " << x[i];
        }
        EXPECT_EQ(to[n], 42u) << name << ": nothing past the count";
        EXPECT_EQ(first, to) << name << ": the first of two destinations";
        EXPECT_EQ(second, to) << name << ": the second of two destinations";
      }
    }
  }
}

// Interleaving moves every value unchanged into its slot, tails included, also from one channel into both.
TEST(VectorMath, InterleavePutsEachChannelInItsSlots) {
  for (const std::size_t n : {0u, 1u, 7u, 64u, 2049u}) {
    const std::vector<double> left = Samples(n);
    std::vector<double> right = Samples(n + 1);
    right.erase(right.begin());
    for (const auto& [name, table] : TablesHere()) {
      std::vector<double> out(2 * n + 1, 42.0), same(2 * n);
      table->interleave(left.data(), right.data(), out.data(), n);
      table->interleave(left.data(), left.data(), same.data(), n);
      for (std::size_t j = 0; j < n; ++j) {
        ASSERT_TRUE(SameBits(out[2 * j], left[j])) << name << " left " << j;
        ASSERT_TRUE(SameBits(out[2 * j + 1], right[j])) << name << " right " << j;
        ASSERT_TRUE(SameBits(same[2 * j], left[j]) && SameBits(same[2 * j + 1], left[j])) << name << " both " << j;
      }
      EXPECT_EQ(out[2 * n], 42.0) << name << ": nothing past the frames";
    }
  }
}

// The reduction over one denominator is the magnitude over its saturated level within a few rounding steps,
// exactly 1 at the threshold and never below 1 above it, across the thresholds and drives the model uses.
TEST(VectorMath, SaturationReductionIsTheMagnitudeOverItsSaturatedLevel) {
  for (const double threshold : {0.1, 0.5, 0.891, 1.0}) {
    for (const double drive : {0.1001, 1.25, 2.4}) {
      EXPECT_EQ(tes::dsp::SaturationReduction(threshold, threshold, drive), 1.0) << threshold << " " << drive;
      for (double a = threshold; a < 1e6; a *= 1.01) {
        const double quotient = a / tes::dsp::SaturatedLevel(a, threshold, drive);
        const double reduction = tes::dsp::SaturationReduction(a, threshold, drive);
        ASSERT_NEAR(reduction, quotient, 1e-15 * quotient) << a << " " << threshold << " " << drive;
        ASSERT_GE(reduction, 1.0) << a << " " << threshold << " " << drive;
      }
    }
  }
}

// The stereo saturation equals keepLargerReduction over both channels from a curve of 1, then both channels
// divided by the curve, bit for bit: for quiet runs (no frame at the threshold, where vectors are skipped),
// loud ones and runs that mix both within a vector.
TEST(VectorMath, StereoSaturationGivesThePlainLoopsValuesBitForBit) {
  struct Case {
    const char* name;
    double leftScale; // of the samples, which reach 3 before scaling; threshold 0.5
    double rightScale;
  };
  // One channel loud while the other stays below the threshold: that one's reduction is never computed.
  for (const Case& c : {Case{"mixed", 1.0, 1.0}, Case{"quiet", 0.16, 0.16}, Case{"loud", 40.0, 40.0},
                        Case{"left only", 1.0, 0.16}, Case{"right only", 0.16, 40.0}}) {
    for (const std::size_t n : {0u, 1u, 7u, 64u, 2049u}) {
      std::vector<double> left = Samples(n);
      std::vector<double> right = Samples(n + 3);
      right.erase(right.begin(), right.begin() + 3); // other values than the left's, the same awkward ones
      for (double& v : left) {
        v *= c.leftScale;
      }
      for (double& v : right) {
        v *= c.rightScale;
      }
      for (const auto& [name, table] : TablesHere()) {
        std::vector<double> l = left, r = right, curve(n, -1.0), expected(n, 1.0);
        table->saturateStereo(l.data(), r.data(), curve.data(), n, 0.5, 1.7);
        table->keepLargerReduction(left.data(), expected.data(), n, 0.5, 1.7);
        table->keepLargerReduction(right.data(), expected.data(), n, 0.5, 1.7);
        for (std::size_t j = 0; j < n; ++j) {
          ASSERT_TRUE(SameBits(curve[j], expected[j])) << name << " " << c.name << " curve " << j;
          ASSERT_TRUE(SameBits(l[j], left[j] / expected[j]) || (std::isnan(l[j]) && std::isnan(left[j])))
              << name << " " << c.name << " left " << j;
          ASSERT_TRUE(SameBits(r[j], right[j] / expected[j]) || (std::isnan(r[j]) && std::isnan(right[j])))
              << name << " " << c.name << " right " << j;
        }
      }
    }
  }
}

} // namespace
