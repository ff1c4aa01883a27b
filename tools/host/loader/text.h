#pragma once
// Text of the interface's fixed-size UTF-16 fields as std::string (UTF-8).

#include <cstddef>
#include <string>

#include "framework/vst3/abi/utf16.h"

namespace orvane::host {

inline std::string FromUtf16(const char16_t* field, std::size_t capacity) {
  return Steinberg::Utf16ToUtf8(field, capacity);
}
inline void ToUtf16(const std::string& text, char16_t* field, std::size_t capacity) {
  Steinberg::Utf8ToUtf16(text, field, capacity);
}

} // namespace orvane::host
