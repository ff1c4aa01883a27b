/*
 * Tests DecodeUtf8 and AppendUtf8. A decode returns a code point and its byte length. Length 0
 * marks input that is overlong, a surrogate, above U+10FFFF, cut short or missing a continuation
 * byte. An encode appends the shortest form, and each result is decoded again to confirm the round
 * trip.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "framework/text/utf8.h"

namespace {

using iplug::AppendUtf8;
using iplug::DecodeUtf8;

struct DecodeCase {
  std::string_view bytes;
  char32_t value;
  std::size_t length; // 0: malformed
};

TEST(DecodeUtf8, ReadsWellFormedSequencesAndRefusesTheRest) {
  using namespace std::string_view_literals;
  const DecodeCase cases[] = {
      {"A"sv, U'A', 1},
      {"\0"sv, 0, 1},
      {"\x7f"sv, 0x7f, 1},
      {"\xC2\x80"sv, 0x80, 2},
      {"\xC2\xB5 trailing"sv, 0xB5, 2},
      {"\xDF\xBF"sv, 0x7FF, 2},
      {"\xE0\xA0\x80"sv, 0x800, 3},
      {"\xE2\x82\xAC"sv, 0x20AC, 3},
      {"\xED\x9F\xBF"sv, 0xD7FF, 3},
      {"\xEE\x80\x80"sv, 0xE000, 3},
      {"\xEF\xBF\xBF"sv, 0xFFFF, 3},
      {"\xF0\x90\x80\x80"sv, 0x10000, 4},
      {"\xF4\x8F\xBF\xBF"sv, 0x10FFFF, 4},
      {"\x80"sv, 0, 0},             // stray continuation byte
      {"\xBF"sv, 0, 0},             // stray continuation byte
      {"\xC0\xAF"sv, 0, 0},         // overlong '/'
      {"\xC1\xBF"sv, 0, 0},         // overlong
      {"\xE0\x80\xAF"sv, 0, 0},     // overlong '/'
      {"\xE0\x9F\xBF"sv, 0, 0},     // overlong U+07FF
      {"\xF0\x80\x80\xAF"sv, 0, 0}, // overlong '/'
      {"\xF0\x8F\xBF\xBF"sv, 0, 0}, // overlong U+FFFF
      {"\xED\xA0\x80"sv, 0, 0},     // surrogate U+D800
      {"\xED\xBF\xBF"sv, 0, 0},     // surrogate U+DFFF
      {"\xF4\x90\x80\x80"sv, 0, 0}, // U+110000
      {"\xF7\xBF\xBF\xBF"sv, 0, 0}, // U+1FFFFF
      {"\xF8\x88\x80\x80\x80"sv, 0, 0},
      {"\xFF"sv, 0, 0},
      {"\xC2"sv, 0, 0},         // cut short by the end
      {"\xE2\x82"sv, 0, 0},     // cut short by the end
      {"\xF0\x90\x80"sv, 0, 0}, // cut short by the end
      {"\xC2"
       "A"sv,
       0, 0},                       // continuation missing
      {"\xE2\x28\xA1"sv, 0, 0},     // continuation missing
      {"\xF0\x90\x80\xC0"sv, 0, 0}, // continuation missing
  };
  for (const DecodeCase& c : cases) {
    // Each case is decoded from offset 0, so any bytes after the first sequence, as in "
    // trailing", must be ignored.
    const iplug::Utf8CodePoint decoded = DecodeUtf8(c.bytes, 0);
    EXPECT_EQ(decoded.length, c.length) << testing::PrintToString(std::string(c.bytes));
    // The value is compared only for well-formed cases; for malformed input the test requires only
    // the zero length.
    if (c.length != 0) {
      EXPECT_EQ(decoded.value, c.value) << testing::PrintToString(std::string(c.bytes));
    }
  }
}

TEST(DecodeUtf8, ReadsAtTheGivenOffsetAndNotBeyondTheText) {
  // The byte 'a' sits at offset 0, and the three-byte sequence for U+20AC occupies offsets 1..3.
  const std::string_view text = "a\xE2\x82\xAC";
  EXPECT_EQ(DecodeUtf8(text, 1).value, 0x20AC);
  EXPECT_EQ(DecodeUtf8(text, 1).length, 3u);
  // Cutting the view to three bytes leaves two of the sequence's three, so the decoder must fail
  // rather than read the fourth byte that still exists in the underlying literal.
  EXPECT_EQ(DecodeUtf8(text.substr(0, 3), 1).length, 0u) << "the sequence runs past the view";
}

TEST(AppendUtf8, WritesTheShortestFormThatDecodesBack) {
  struct EncodeCase {
    char32_t codePoint;
    std::string_view bytes;
  };
  const EncodeCase cases[] = {
      {U'A', "A"},
      {0x7F, "\x7f"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFD, "\xEF\xBF\xBD"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const EncodeCase& c : cases) {
    // Starting from "x" shows that the encoder appends rather than overwrites; decoding from
    // offset 1 then skips that byte.
    std::string out = "x";
    AppendUtf8(out, c.codePoint);
    EXPECT_EQ(out, "x" + std::string(c.bytes)) << static_cast<unsigned>(c.codePoint);
    const iplug::Utf8CodePoint back = DecodeUtf8(out, 1);
    EXPECT_EQ(back.value, c.codePoint);
    EXPECT_EQ(back.length, c.bytes.size());
  }
}

} // namespace
