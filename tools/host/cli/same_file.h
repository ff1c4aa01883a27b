#pragma once
// Whether two paths name one file, however they are spelt: through "..", symbolic links or hard links.

#include <filesystem>

namespace orvane::host {

// True when both exist and are the same file (same device and inode), or when neither exists yet and
// both lead to the same place.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

} // namespace orvane::host
