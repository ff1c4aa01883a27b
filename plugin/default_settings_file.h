#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "plugin/plugin_settings.h"

namespace tes {

// The user's defaults, shared by every instance of both plug-in formats:
// $XDG_CONFIG_HOME/Tessaro/Orvane/Default.json, or $HOME/.config/Tessaro/Orvane/Default.json when
// XDG_CONFIG_HOME is unset, empty or relative. Raises std::runtime_error when neither gives an absolute folder.
std::string DefaultSettingsPath();

// The largest defaults file read; a stored one is under 1 KiB.
inline constexpr std::size_t kMaxDefaultSettingsBytes = std::size_t{64} * 1024;

// The parsed file. Never waits: only a regular file is read (a FIFO or device there is refused unread). Raises
// std::runtime_error "could not open file..." when there is no regular file or it cannot be opened, "file too
// large..." beyond kMaxDefaultSettingsBytes, and the JSON library's parse error when it is no single JSON text
// (a leading byte-order mark is allowed).
nlohmann::json ReadDefaultSettings();

// Stores the settings document without its "internal" member as indented text (indent 2, no line end after
// the final brace). The folders are created as needed. The new text replaces the file in one step: it goes to a
// temporary file in the same folder first, so a failure or a concurrent reader never meets a cut file, and a
// failed store leaves the old file as it was. Raises a filesystem error when the folder cannot be examined or
// created, std::runtime_error "could not open file..." or "could not write file..." when the text cannot be
// written.
void WriteDefaultSettings(const PluginSettings& settings, const nlohmann::json& automation);

} // namespace tes
