#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace iplug::igraphics {

// Finds an embedded resource (font, SVG) by file name: its bytes, or an empty span when there is none.
// The bytes need only stay valid until the call that asked for them returns.
using ResourceLookup = std::function<std::span<const std::uint8_t>(std::string_view name)>;

} // namespace iplug::igraphics
