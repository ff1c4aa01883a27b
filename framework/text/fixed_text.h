#pragma once
// Text in the fixed-size character fields of the plug-in interfaces and their hosts' buffers.

#include <cstddef>
#include <cstring>
#include <string_view>

namespace iplug {

// Copies `text` into a field of `capacity` bytes: at most capacity - 1 bytes, then a zero. The bytes after the
// zero are not touched (a host's buffer may be no longer than the interface promises). Nothing when the field is
// null or has no room.
inline void CopyToFixed(char* field, std::size_t capacity, std::string_view text) noexcept {
  if (field == nullptr || capacity == 0)
    return;
  const std::size_t length = text.size() < capacity ? text.size() : capacity - 1;
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

template <std::size_t N>
void CopyToFixed(char (&field)[N], std::string_view text) noexcept {
  CopyToFixed(field, N, text);
}

// The text before the first zero of a field of `capacity` bytes, never read past it (the field may be full,
// with no zero); empty for null.
inline std::string_view ReadFixed(const char* field, std::size_t capacity) noexcept {
  if (field == nullptr)
    return {};
  return {field, strnlen(field, capacity)};
}

template <std::size_t N>
std::string_view ReadFixed(const char (&field)[N]) noexcept {
  return ReadFixed(field, N);
}

} // namespace iplug
