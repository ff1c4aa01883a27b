#include <gtest/gtest.h>

#include <cstdint>

#include "framework/text/four_char_code.h"

namespace {

using iplug::FourCharCode;

TEST(FourCharCode, FirstCharacterGoesInTheMostSignificantByte) {
  static_assert(FourCharCode("Orvn") == 0x4F72766E);
  static_assert(FourCharCode("VstP") == 0x56737450);
  // Bytes above 0x7f count as unsigned, whatever the signedness of char.
  static_assert(static_cast<std::uint32_t>(FourCharCode("\xff\x80zz")) == 0xFF807A7Au);
  EXPECT_EQ(FourCharCode("Chnk"), 0x43686E6B);
  EXPECT_EQ(FourCharCode("\x01\x02\x03\x04"), 0x01020304);
}

} // namespace
