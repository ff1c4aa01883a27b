#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "framework/plug/plugin_config.h"
#include "plugin/plugin_version.h"

namespace tes {

inline constexpr std::int32_t kPluginUniqueId = iplug::FourCharCode("Orvn");
inline constexpr std::int32_t kPluginMakerId = iplug::FourCharCode("Tsro");

// The limiter models by name; entry i is model i of the plug-in.
inline constexpr std::array<std::string_view, 1> kModelNames{"Halcyon"};

// The identity and configuration the plug-in hands to the framework; the same in both bindings.
iplug::PluginConfig MakePluginConfig();

} // namespace tes
