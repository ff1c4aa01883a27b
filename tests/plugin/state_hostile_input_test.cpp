#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "allocation_counter.h"
#include "plugin/settings_document.h"
#include "plugin/state_codec.h"
#include "settings_test_support.h"

namespace tes {
namespace {

using nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

const test::SettingsValues kBefore{0, true, 1, 5, 3};

// Container and string headers with the largest lengths their forms allow.
const Bytes kHugeHeaders[] = {
    {0xdd, 0xff, 0xff, 0xff, 0xff}, // array32
    {0xdf, 0xff, 0xff, 0xff, 0xff}, // map32
    {0xdb, 0xff, 0xff, 0xff, 0xff}, // str32
    {0xc6, 0xff, 0xff, 0xff, 0xff}, // bin32
    {0xc9, 0xff, 0xff, 0xff, 0xff, 0x01}, // ext32
    {0xdc, 0xff, 0xff},             // array16
};

class ChunkMaker {
public:
  explicit ChunkMaker(std::uint32_t seed) : random(seed) {
    PluginSettings settings;
    test::Store(settings, {0, true, 1, 8, 5});
    const test::TableParameters parameters;
    valid = EncodeState(settings, AutomationToJson(parameters));
  }

  Bytes Next() {
    switch (Pick(6)) {
      case 0: return RandomBytes(Pick(300));
      case 1: return Flipped(valid);
      case 2: return Bytes(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(Pick(valid.size())));
      case 3: return WithInserted(valid, kHugeHeaders[Pick(std::size(kHugeHeaders))]);
      case 4: return Nested();
      default: return WithInserted(valid, RandomBytes(1 + Pick(8)));
    }
  }

private:
  std::size_t Pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(Pick(256)); }

  Bytes RandomBytes(std::size_t length) {
    Bytes bytes(length);
    for (auto& byte : bytes) {
      byte = Byte();
    }
    return bytes;
  }
  Bytes Flipped(Bytes bytes) {
    for (std::size_t flips = 1 + Pick(4); flips > 0; --flips) {
      bytes[Pick(bytes.size())] ^= static_cast<std::uint8_t>(1u << Pick(8));
    }
    return bytes;
  }
  Bytes WithInserted(Bytes bytes, const Bytes& inserted) {
    const auto at = bytes.begin() + static_cast<std::ptrdiff_t>(Pick(bytes.size() + 1));
    bytes.insert(at, inserted.begin(), inserted.end());
    return bytes;
  }
  // Containers inside each other, deeper than any document may be, in front of or inside the valid one.
  Bytes Nested() {
    static constexpr std::uint8_t kOpeners[] = {0x91, 0x81, 0xdc};
    const std::uint8_t opener = kOpeners[Pick(std::size(kOpeners))];
    Bytes prefix;
    for (std::size_t depth = 1 + Pick(5000); depth > 0; --depth) {
      prefix.push_back(opener);
      if (opener == 0x81) {
        prefix.insert(prefix.end(), {0xa1, 'k'}); // a key before each nested value
      } else if (opener == 0xdc) {
        prefix.insert(prefix.end(), {0x00, 0x01});
      }
    }
    return Pick(2) == 0 ? WithInserted(valid, prefix) : prefix;
  }

  std::mt19937 random;
  Bytes valid;
};

// Thousands of cut, flipped, padded and nested chunks: nothing crashes or hangs, allocation stays in proportion
// to the input, a failed restore stores nothing and a successful one leaves usable settings.
TEST(StateHostileInput, MutatedChunksNeverHarm) {
  ChunkMaker maker(20260601u);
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
