/*
 * Turns arbitrary bytes into well-formed UTF-8. SequenceLength accepts only shortest-form
 * sequences of code points up to 0x10FFFF outside the surrogates, and no NUL. ValidUtf8 copies
 * each such sequence whole, and writes the three bytes of U+FFFD for any byte that starts none.
 */
#include "framework/graphics/utf8.h"

#include <cstdint>

namespace iplug::igraphics {
namespace {

// Length of the well-formed sequence starting at text[i], or 0 when it is malformed.
std::size_t SequenceLength(std::string_view text, std::size_t i) noexcept {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  const std::uint8_t lead = byte(i);
  if (lead < 0x80)
    return lead == 0 ? 0 : 1; // an embedded NUL would cut the string short
  std::size_t length = 0;
  std::uint32_t codePoint = 0;
  if ((lead & 0xe0) == 0xc0) {
    length = 2;
    codePoint = lead & 0x1fu;
  } else if ((lead & 0xf0) == 0xe0) {
    length = 3;
    codePoint = lead & 0x0fu;
  } else if ((lead & 0xf8) == 0xf0) {
    length = 4;
    codePoint = lead & 0x07u;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is malformed.
  if (i + length > text.size())
    return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xc0) != 0x80)
      return 0;
    codePoint = (codePoint << 6) | (byte(i + k) & 0x3fu);
  }
  // This is the smallest code point each length may encode: 0xC0 0x80 decodes to 0, which is below
  // 0x80, so it is rejected as overlong.
  static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < kSmallest[length] || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
    return 0;
  return length;
}

} // namespace

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = SequenceLength(text, i);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      // Only one byte is skipped, so each stray continuation byte after a bad lead gets its own
      // replacement.
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

} // namespace iplug::igraphics
