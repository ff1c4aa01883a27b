#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <nlohmann/json.hpp>

#include "plugin/parameter_access.h"
#include "plugin/plugin_settings.h"

namespace tes {

// Deepest nesting a stored document may have. Ours is two levels deep; the bound keeps the recursive decoder's
// stack use small whatever a host hands us.
inline constexpr std::size_t kMaxStateDepth = 32;

// The longest document EncodeState writes: 240 bytes with every settings integer in 0..127, four more when
// "gain_mode" (stored whatever its value) takes the five-byte form of a 32-bit integer. The other settings are
// always valid indices and every parameter value is a float64. A host's state that is longer is none of ours.
inline constexpr int kMaxStateDocumentBytes = 244;

// MessagePack in the smallest forms of maps, strings and integers, with every double as float64.
std::vector<std::uint8_t> EncodeMessagePack(const nlohmann::json& value);

// The settings document as the host stores it.
std::vector<std::uint8_t> EncodeState(const PluginSettings& settings, const nlohmann::json& automation);

struct DecodedMessagePack {
  nlohmann::json value;
  std::size_t length; // bytes the value took; whatever follows it is the caller's
};

// Decodes the one MessagePack value at the start of `bytes`. Raises the JSON library's parse errors for bytes
// that are no complete value, std::length_error for nesting deeper than kMaxStateDepth.
DecodedMessagePack DecodeFirstMessagePackValue(std::span<const std::uint8_t> bytes);

// A stored state, decoded and checked, ready to be stored in one go.
struct DecodedState {
  PluginSettings settings;   // the stored settings, or the defaults when they are out of range
  nlohmann::json automation; // every member named like a parameter holds a number
  std::size_t end = 0;       // position in the chunk of the first byte after the document
};

// Decodes the document that starts at `startPos` of `chunk` and checks all of it: the settings' types, the
// presence of "automation" and the value of every member of it that names one of `parameters`. Raises on any
// fault (std::out_of_range for a start at or beyond the chunk's end, the JSON library's parse, type and key
// errors, std::domain_error for a NaN parameter value), so a caller stores nothing unless all of it is sound.
DecodedState DecodeState(std::span<const std::uint8_t> chunk, int startPos, const ParameterAccess& parameters);

// Restores a stored state: decodes and checks it (DecodeState), then exchanges the five settings in field order
// and stores every parameter named in "automation" (clamped, nobody told; other parameters keep their values).
// Answers the position of the first byte after the document, or -1 with nothing stored. The caller then brings
// the processing and the editor up to date.
int RestoreState(std::span<const std::uint8_t> chunk, int startPos, PluginSettings& settings,
                 ParameterAccess& parameters) noexcept;

} // namespace tes
