#pragma once

#include <cstddef>
#include <string_view>

namespace vst2 {

// Copies `text` into a host buffer of `capacity` bytes: at most capacity - 1 characters, always
// zero-terminated. Nothing when dst is null or capacity is 0.
void CopyToHostBuffer(char* dst, std::size_t capacity, std::string_view text) noexcept;

// A zero-terminated string from the host, read no further than maxLength characters; empty for null.
std::string_view ReadHostString(const char* text, std::size_t maxLength) noexcept;

} // namespace vst2
