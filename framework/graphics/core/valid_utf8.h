#pragma once

#include <string>
#include <string_view>

namespace iplug::igraphics {

// The text with every malformed UTF-8 sequence replaced by U+FFFD. Cairo puts a context or font into a
// permanent error state when handed malformed text, so everything it draws or measures passes here first.
std::string ValidUtf8(std::string_view text);

} // namespace iplug::igraphics
