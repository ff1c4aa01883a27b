/*
 * Implements the chunk's size changes, appends and bounds-checked reads over its byte vector,
 * keeping every size within int range.
 */
#include "framework/plug/byte_chunk.h"

#include <limits>
#include <stdexcept>

namespace iplug {

int ByteChunk::Resize(int newSize) {
  // Negative sizes become 0, so Resize(-5) empties the chunk.
  bytes.resize(newSize > 0 ? static_cast<std::size_t>(newSize) : 0u, std::uint8_t{0});
  return Size();
}

int ByteChunk::PutBytes(const void* src, int nBytes) {
  if (src == nullptr || nBytes <= 0)
    return Size();
  // Written as max - Size() so the check itself cannot overflow. With Size() at 10, up to max - 10
  // more bytes may be added.
  if (nBytes > std::numeric_limits<int>::max() - Size())
    throw std::length_error("ByteChunk: size beyond int range");
  const auto* first = static_cast<const std::uint8_t*>(src);
  bytes.insert(bytes.end(), first, first + nBytes);
  return Size();
}

int ByteChunk::GetBytes(void* dst, int nBytes, int startPos) const noexcept {
  // Compared as nBytes > Size() - startPos so the sum cannot overflow. For example, with Size 8
  // and startPos 6, nBytes 3 fails and nBytes 2 returns 8.
  if (dst == nullptr || nBytes < 0 || startPos < 0 || startPos > Size() || nBytes > Size() - startPos)
    return -1;
  if (nBytes > 0)
    std::memcpy(dst, bytes.data() + startPos, static_cast<std::size_t>(nBytes));
  return startPos + nBytes;
}

} // namespace iplug
