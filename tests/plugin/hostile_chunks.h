#pragma once

#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

#include "plugin/settings_document.h"
#include "plugin/state_codec.h"
#include "settings_test_support.h"

namespace tes::test {

using Bytes = std::vector<std::uint8_t>;

// Container and string headers with the largest lengths their forms allow.
inline const Bytes kHugeHeaders[] = {
    {0xdd, 0xff, 0xff, 0xff, 0xff},       // array32
    {0xdf, 0xff, 0xff, 0xff, 0xff},       // map32
    {0xdb, 0xff, 0xff, 0xff, 0xff},       // str32
    {0xc6, 0xff, 0xff, 0xff, 0xff},       // bin32
    {0xc9, 0xff, 0xff, 0xff, 0xff, 0x01}, // ext32
    {0xdc, 0xff, 0xff},                   // array16
};

// Seeded stream of chunks a careless or hostile host might hand over: random bytes, and a valid document
// flipped, cut, padded with huge length headers or buried in deep nesting.
class HostileChunks {
public:
  explicit HostileChunks(std::uint32_t seed) : random(seed) {
    PluginSettings settings;
    Store(settings, {0, true, 1, 8, 5});
    const TableParameters parameters;
    valid = EncodeState(settings, AutomationToJson(parameters));
  }

  Bytes Next() {
    switch (Pick(6)) {
    case 0:
      return RandomBytes(Pick(300));
    case 1:
      return Flipped(valid);
    case 2:
      return Bytes(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(Pick(valid.size())));
    case 3:
      return WithInserted(valid, kHugeHeaders[Pick(std::size(kHugeHeaders))]);
    case 4:
      return Nested();
    default:
      return WithInserted(valid, RandomBytes(1 + Pick(8)));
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

} // namespace tes::test
