#pragma once
// Plug-in state files: what --state reads and --save-state writes.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace orvane::host {

// Far beyond any plug-in state we know; a larger file is no state, and reading it would only waste memory.
constexpr std::uintmax_t kMaxStateFileBytes = std::uintmax_t{16} * 1024 * 1024;

// The bytes of a regular file of at most kMaxStateFileBytes. Never blocks on a pipe and never reads a
// device. Throws HostError naming the file.
std::vector<std::uint8_t> ReadStateFile(const std::filesystem::path& path);

} // namespace orvane::host
