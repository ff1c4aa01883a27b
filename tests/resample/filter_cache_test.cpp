#include <gtest/gtest.h>

#include "framework/resample/filter_cache.h"

namespace {

using r8b::detail::SharedFilters;

constexpr double kAttenuationDb = 184.48;

// A set of filters is designed once per set of arguments; every later request gets the same one.
TEST(FilterCache, SameArgumentsShareOneDesign) {
  const auto first = SharedFilters(8, true, 0.2475, kAttenuationDb);
  const auto again = SharedFilters(8, true, 0.2475, kAttenuationDb);
  EXPECT_EQ(first.get(), again.get());
  ASSERT_EQ(first->stages.size(), 3u);
  EXPECT_NE(first->longFilter, nullptr) << "a 1 % band is long enough for the FFT";
}

TEST(FilterCache, AnyOtherArgumentGetsItsOwnDesign) {
  const auto base = SharedFilters(4, true, 0.2, kAttenuationDb);
  for (const auto& other : {SharedFilters(2, true, 0.2, kAttenuationDb), SharedFilters(4, false, 0.2, kAttenuationDb),
                            SharedFilters(4, true, 0.21, kAttenuationDb), SharedFilters(4, true, 0.2, 150.0)}) {
    EXPECT_NE(other.get(), base.get());
  }
  EXPECT_EQ(SharedFilters(4, true, 0.2, kAttenuationDb).get(), base.get());
}

// Up and down take the same taps, with the interpolation gain of 2 only going up.
TEST(FilterCache, DirectionsDifferOnlyInGain) {
  const auto up = SharedFilters(4, true, 0.22, kAttenuationDb);
  const auto down = SharedFilters(4, false, 0.22, kAttenuationDb);
  ASSERT_EQ(up->stages.size(), down->stages.size());
  for (std::size_t s = 0; s < up->stages.size(); ++s) {
    ASSERT_EQ(up->stages[s].size(), down->stages[s].size());
    for (std::size_t i = 0; i < up->stages[s].size(); ++i) {
      ASSERT_DOUBLE_EQ(up->stages[s][i], 2.0 * down->stages[s][i]);
    }
  }
}

} // namespace
