#include "framework/graphics/core/valid_utf8.h"

#include "framework/text/utf8.h"

namespace iplug::igraphics {
namespace {

// Length of the well-formed sequence starting at text[i], or 0 when it is malformed.
std::size_t SequenceLength(std::string_view text, std::size_t i) noexcept {
  if (text[i] == '\0')
    return 0; // an embedded NUL would cut the string short
  return DecodeUtf8(text, i).length;
}

} // namespace

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = SequenceLength(text, i);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

} // namespace iplug::igraphics
