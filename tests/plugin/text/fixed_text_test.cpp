/*
 * Tests CopyToFixed and ReadFixed, which move text into and out of fixed-size char fields. A copy
 * keeps at most capacity minus one bytes, then writes a zero. A null field or a zero capacity is
 * left untouched. A read stops at the first zero or at the field's end, whichever comes first, and
 * a null field reads as empty.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "framework/text/fixed_text.h"

namespace {

using iplug::CopyToFixed;
using iplug::ReadFixed;

// A field of `capacity` bytes inside a larger buffer of '#', so that writes outside it show.
constexpr std::size_t kGuard = 4;

struct CopyCase {
  std::size_t capacity;
  std::string_view text;
  std::string_view stored; // what the field holds before its zero
};

TEST(CopyToFixed, StoresWhatFitsZeroTerminatedAndWritesNothingElse) {
  const CopyCase cases[] = {
      {8, "Gain", "Gain"},
      {8, "", ""},
      {8, "1234567", "1234567"},
      {8, "12345678", "1234567"},
      {8, "much too long", "much to"},
      {1, "anything", ""},
      {2, "ab", "a"},
  };
  for (const CopyCase& c : cases) {
    std::array<char, 32> buffer;
    buffer.fill('#');
    char* field = buffer.data() + kGuard;
    CopyToFixed(field, c.capacity, c.text);
    const std::string_view label = c.text;
    EXPECT_EQ(std::string_view(field), c.stored) << label;
    for (std::size_t i = 0; i < buffer.size(); ++i) {
      // The bytes allowed to change are the stored characters and the zero after them: capacity 8
      // with "12345678" stores 7 characters, so indices 4..11 may change and every other byte must
      // still be '#'.
      const bool written = i >= kGuard && i <= kGuard + c.stored.size();
      if (!written) {
        EXPECT_EQ(buffer[i], '#') << label << ": byte " << i;
      }
    }
  }
}

TEST(CopyToFixed, RefusesANullOrEmptyField) {
  // With a null field and a nonzero capacity, the call must simply return; there is no field left
  // to inspect afterwards.
  CopyToFixed(nullptr, 8, "text");
  char field[4] = {'#', '#', '#', '#'};
  CopyToFixed(field, 0, "text");
  EXPECT_EQ(std::string_view(field, 4), "####");
}

TEST(CopyToFixed, TakesTheArraysOwnSize) {
  char field[4];
  // The array overload takes capacity 4 from the type of field, so six letters are cut to three
  // plus the zero.
  CopyToFixed(field, "Orvane");
  EXPECT_EQ(std::string_view(field), "Orv");
}

TEST(ReadFixed, ReadsToTheFirstZeroAndNeverPastTheField) {
  struct ReadCase {
    std::array<char, 4> field;
    std::size_t capacity;
    std::string_view text;
  };
  const ReadCase cases[] = {
      {{'a', 'b', '\0', 'x'}, 4, "ab"},  {{'\0', 'b', 'c', 'd'}, 4, ""},
      {{'a', 'b', 'c', 'd'}, 4, "abcd"}, // full, no zero
      {{'a', 'b', 'c', 'd'}, 2, "ab"},   {{'a', 'b', 'c', 'd'}, 0, ""},
  };
  for (const ReadCase& c : cases)
    EXPECT_EQ(ReadFixed(c.field.data(), c.capacity), c.text) << c.text;
  EXPECT_EQ(ReadFixed(nullptr, 8), "");
  const char field[6] = "hi";
  // The array overload reads at most six bytes; the literal's zero after "hi" ends the text at
  // two.
  EXPECT_EQ(ReadFixed(field), "hi");
}

} // namespace
