#pragma once

#include <span>
#include <string_view>

namespace tes::resources {

// The bytes of an embedded resource by name ("Roboto-Regular", "Montserrat-Medium", "Abel-Regular",
// "forkawesome", "TessaroLogo.svg"), or an empty span when there is none. Any thread; the bytes live as long
// as the module.
std::span<const unsigned char> FindResource(std::string_view name) noexcept;

} // namespace tes::resources
