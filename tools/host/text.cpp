/*
 * Copies a fixed-size char field up to its first zero or its capacity.
 */
#include "tools/host/text.h"

#include <algorithm>

namespace orvane::host {

std::string FromFixed(const char* field, std::size_t capacity) {
  const char* end = std::find(field, field + capacity, '\0');
  return std::string(field, end);
}

} // namespace orvane::host
