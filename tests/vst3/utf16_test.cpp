/*
 * Checks how Utf8ToUtf16 writes into a fixed-size UTF-16 field. Each bad UTF-8 byte becomes one
 * U+FFFD, unused space is zeroed, and a cut never leaves half a surrogate pair.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "framework/vst3/abi/utf16.h"

namespace {

using Steinberg::Utf16ToUtf8;
using Steinberg::Utf8ToUtf16;

// Stops at the first zero or at the capacity, whichever comes first, so it also reads a field that
// has no terminator.
std::u16string FieldText(const char16_t* field, std::size_t capacity) {
  std::u16string text;
  for (std::size_t i = 0; i < capacity && field[i] != 0; ++i)
    text += field[i];
  return text;
}

TEST(Utf16Field, MalformedUtf8BecomesReplacementCharacters) {
  struct Case {
    std::string_view utf8;
    std::u16string_view utf16;
  };
  const Case cases[] = {
      {"Gain \xC2\xB5", u"Gain \u00B5"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"a\xC0\xAF", u"a\uFFFD\uFFFD"},                   // overlong
      {"\xED\xA0\x80!", u"\uFFFD\uFFFD\uFFFD!"},         // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
      {"\xB5x", u"\uFFFDx"},                             // stray continuation byte
      {"ab\xE2\x82", u"ab\uFFFD\uFFFD"},                 // cut short by the end
  };
  for (const Case& c : cases) {
    // The field is filled with '#' first, so any unit the conversion failed to write would show up
    // in the comparison.
    std::vector<char16_t> field(16, u'#');
    Utf8ToUtf16(c.utf8, field.data(), field.size());
    EXPECT_EQ(FieldText(field.data(), field.size()), c.utf16) << testing::PrintToString(std::string(c.utf8));
    EXPECT_EQ(field.back(), u'\0') << "the rest is zero-filled";
  }
}

TEST(Utf16Field, ACutNeverSplitsASurrogatePair) {
  // "a" plus a surrogate pair needs three units and a terminator needs a fourth. With capacity 3
  // the whole pair is dropped and only "a" remains; with capacity 4 the full text survives.
  char16_t field[3];
  Utf8ToUtf16("a\xF0\x9F\x98\x80", field, 3);
  EXPECT_EQ(FieldText(field, 3), u"a");
  char16_t wider[4];
  Utf8ToUtf16("a\xF0\x9F\x98\x80", wider, 4);
  EXPECT_EQ(Utf16ToUtf8(wider, 4), "a\xF0\x9F\x98\x80");
}

} // namespace
