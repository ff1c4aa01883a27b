#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "allocation_counter.h"
#include "hostile_chunks.h"
#include "plugin/settings_document.h"
#include "plugin/state_codec.h"
#include "settings_test_support.h"

namespace tes {
namespace {

using nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

const test::SettingsValues kBefore{0, true, 1, 5, 3};

// Thousands of cut, flipped, padded and nested chunks: nothing crashes or hangs, allocation stays in proportion
// to the input, a failed restore stores nothing and a successful one leaves usable settings.
TEST(StateHostileInput, MutatedChunksNeverHarm) {
  test::HostileChunks maker(20260601u);
  int restored = 0;
  for (int round = 0; round < 6000; ++round) {
    const Bytes chunk = maker.Next();
    PluginSettings settings;
    test::Store(settings, kBefore);
    test::TableParameters parameters;
    parameters.Set(0, 7);
    const std::vector<double> parametersBefore = parameters.Values();

    int answer = 0;
    {
      test::AllocationGuard guard;
      answer = RestoreState(chunk, 0, settings, parameters);
      EXPECT_LE(guard.Count(), 8 * chunk.size() + 256) << "round " << round;
    }
    if (answer < 0) {
      ASSERT_EQ(answer, -1);
      ASSERT_EQ(test::ValuesOf(settings), kBefore) << "round " << round;
      ASSERT_EQ(parameters.Values(), parametersBefore) << "round " << round;
      continue;
    }
    ++restored;
    ASSERT_GT(answer, 0);
    ASSERT_LE(static_cast<std::size_t>(answer), chunk.size());
    ASSERT_TRUE(SettingsAreValid(settings)) << "round " << round;
    for (int i = 0; i < parameters.Count(); ++i) {
      const auto& entry = parameters.entries[static_cast<std::size_t>(i)];
      ASSERT_GE(entry.value, entry.min);
      ASSERT_LE(entry.value, entry.max);
    }
  }
  // The mutations must leave some chunks restorable, or the test only exercises the first check.
  EXPECT_GT(restored, 100);
}

} // namespace
} // namespace tes
