#pragma once
// Text conversions at the interface: fixed-size 8-bit and UTF-16 fields to std::string (UTF-8).

#include <cstddef>
#include <string>

namespace orvane::host {

// The text before the first zero, never reading past `capacity` characters.
std::string FromFixed(const char* field, std::size_t capacity);
std::string FromUtf16(const char16_t* field, std::size_t capacity);
// Writes `text` as UTF-16 into a field of `capacity` code units, cut to fit, zero-terminated.
void ToUtf16(const std::string& text, char16_t* field, std::size_t capacity);

} // namespace orvane::host
