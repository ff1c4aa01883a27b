#pragma once

#include <cstdint>

namespace iplug {

// A four-character code as a big-endian constant, first character in the most significant byte, as unique IDs
// and chunk markers are written: FourCharCode("Orvn").
constexpr std::int32_t FourCharCode(const char (&code)[5]) noexcept {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
                                   (static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
                                   (static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
                                   static_cast<std::uint32_t>(static_cast<unsigned char>(code[3])));
}

} // namespace iplug
