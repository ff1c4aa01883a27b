#pragma once
// UTF-8 <-> UTF-16 for the interface's fixed-size UTF-16 text fields (String128 and the like). Both sides
// of the interface fill and read such fields; these helpers never run past the field.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "framework/text/utf8.h"

namespace Steinberg {

// The text before the first zero of a UTF-16 field of `capacity` code units, as UTF-8.
inline std::string Utf16ToUtf8(const char16_t* field, std::size_t capacity) {
  std::string out;
  for (std::size_t i = 0; i < capacity && field[i] != 0; ++i) {
    char32_t c = field[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < capacity && field[i + 1] >= 0xDC00 && field[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (field[i + 1] - 0xDC00);
      ++i;
    }
    iplug::AppendUtf8(out, c);
  }
  return out;
}

// Writes UTF-8 `text` into a UTF-16 field of `capacity` code units: cut to fit (never inside a surrogate pair),
// zero-terminated, the rest zero-filled. A malformed byte becomes U+FFFD, so that no lone surrogate or value
// beyond U+10FFFF reaches the field.
inline void Utf8ToUtf16(std::string_view text, char16_t* field, std::size_t capacity) noexcept {
  if (capacity == 0)
    return;
  std::size_t out = 0;
  for (std::size_t i = 0; i < text.size() && out + 1 < capacity;) {
    const iplug::Utf8CodePoint decoded = iplug::DecodeUtf8(text, i);
    char32_t c = decoded.length == 0 ? U'\uFFFD' : decoded.value;
    i += decoded.length == 0 ? 1 : decoded.length;
    if (c >= 0x10000) {
      if (out + 2 >= capacity)
        break;
      c -= 0x10000;
      field[out++] = static_cast<char16_t>(0xD800 + (c >> 10));
      field[out++] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      field[out++] = static_cast<char16_t>(c);
    }
  }
  std::fill(field + out, field + capacity, u'\0');
}

} // namespace Steinberg
