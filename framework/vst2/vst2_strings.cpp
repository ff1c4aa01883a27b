/*
 * Moves text between the plug-in and the fixed-size char buffers hosts pass, never reading or
 * writing past the given limit.
 */
#include "framework/vst2/vst2_strings.h"

#include <algorithm>
#include <cstring>

namespace vst2 {

void CopyToHostBuffer(char* dst, std::size_t capacity, std::string_view text) noexcept {
  if (dst == nullptr || capacity == 0)
    return;
  // A capacity of 1 copies no characters and writes only the terminator.
  const std::size_t length = std::min(text.size(), capacity - 1);
  std::memcpy(dst, text.data(), length);
  dst[length] = '\0';
}

std::string_view ReadHostString(const char* text, std::size_t maxLength) noexcept {
  if (text == nullptr)
    return {};
  return {text, strnlen(text, maxLength)};
}

} // namespace vst2
