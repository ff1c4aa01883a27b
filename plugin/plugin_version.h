#pragma once

#include <cstdint>

namespace tes {

// The plug-in version 1.0.1 in the framework's form: major in bits 16-31, minor in bits 8-15, patch in bits 0-7.
inline constexpr std::int32_t kPluginVersion = 0x00010001;

} // namespace tes
