#include "framework/plug/clean_samples.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

namespace {

// The block pass gives each sample what CleanSample gives it, bit for bit, in pairs and in an odd tail, and
// leaves the samples past the count as they were.
TEST(CleanSamples, BlockPassCleansEverySampleAsTheSingleOne) {
  const double awkward[] = {0.5,
                            -0.25,
                            0.0,
                            -0.0,
                            DBL_MIN,
                            -DBL_MIN,
                            DBL_MIN / 2.0,
                            -4e-320,
                            DBL_MAX,
                            -DBL_MAX,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(),
                            -std::numeric_limits<double>::quiet_NaN(),
                            1e300,
                            -3.0};
  for (const int count : {0, 1, 2, 15, 16}) {
    std::vector<double> samples(std::begin(awkward), std::end(awkward));
    iplug::CleanSamples(samples.data(), count);
    for (int i = 0; i < static_cast<int>(std::size(awkward)); ++i) {
      const double expected = i < count ? iplug::CleanSample(awkward[i]) : awkward[i];
      EXPECT_EQ(std::bit_cast<std::uint64_t>(samples[static_cast<std::size_t>(i)]),
                std::bit_cast<std::uint64_t>(expected))
          << "count " << count << ", sample " << i << " of " << awkward[i];
    }
  }
}

} // namespace
