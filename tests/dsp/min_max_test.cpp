/*
 * Checks the two running extreme-value accumulators, MinMax and AbsMinMax, by feeding each the
 * same samples from a table row and comparing the pair it reports with the expected pair.
 */
#include "dsp/min_max.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <utility>
#include <vector>

namespace tes::dsp {
namespace {

using Pair = std::pair<double, double>;
constexpr double kLargest = std::numeric_limits<double>::max();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Feeds through the interface, as the decimating users do.
Pair Accumulate(NumericFunctionObject<double, Pair, double>& accumulator, const std::vector<double>& values) {
  // Each sample goes through the base NumericFunctionObject reference, so the accumulator's own
  // call operator is reached; GetResult is read once, after the last sample.
  for (const double x : values) {
    accumulator(x);
  }
  return accumulator.GetResult();
}

// One row: the input samples, the expected (smallest, largest) from MinMax and the expected
// (smallest, largest) magnitude from AbsMinMax.
struct MinMaxCase {
  const char* name;
  std::vector<double> values;
  Pair minMax;
  Pair absMinMax;
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const MinMaxCase& test, std::ostream* out) { *out << test.name; }

class Accumulators : public testing::TestWithParam<MinMaxCase> {};

TEST_P(Accumulators, ReportSmallestAndLargest) {
  const MinMaxCase& test = GetParam();
  MinMax<double> minMax;
  AbsMinMax<double> absMinMax;
  EXPECT_EQ(Accumulate(minMax, test.values), test.minMax);
  EXPECT_EQ(Accumulate(absMinMax, test.values), test.absMinMax);
}

// With no usable samples the accumulators report their starting values, (largest double, minus
// largest) and (largest, 0), as "Nothing" and "OnlyNaN" show; NaN samples are skipped; both
// infinities have magnitude infinity, which is not below the starting largest double, so the
// minimum magnitude stays there.
INSTANTIATE_TEST_SUITE_P(
    Cases, Accumulators,
    testing::Values(MinMaxCase{"Mixed", {-0.5, 0.25, 0.75}, {-0.5, 0.75}, {0.25, 0.75}},
                    MinMaxCase{"Nothing", {}, {kLargest, -kLargest}, {kLargest, 0.0}},
                    MinMaxCase{"SingleNegative", {-0.3}, {-0.3, -0.3}, {0.3, 0.3}},
                    MinMaxCase{"SinglePositive", {2.5}, {2.5, 2.5}, {2.5, 2.5}},
                    MinMaxCase{"NaNIgnored", {0.5, kNaN, -0.125}, {-0.125, 0.5}, {0.125, 0.5}},
                    MinMaxCase{"OnlyNaN", {kNaN}, {kLargest, -kLargest}, {kLargest, 0.0}},
                    MinMaxCase{"Infinities",
                               {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()},
                               {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()},
                               {kLargest, std::numeric_limits<double>::infinity()}}),
    [](const testing::TestParamInfo<MinMaxCase>& info) { return info.param.name; });

} // namespace
} // namespace tes::dsp
