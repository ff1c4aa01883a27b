#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace iplug {

// Growable bytes: the state a host saves and restores. Positions and sizes are int, as the state
// interfaces pass them. Reads outside the stored bytes fail with -1 and touch nothing.
// Not thread safe: one thread uses a chunk at a time.
class ByteChunk {
public:
  ByteChunk() = default;

  int Size() const noexcept { return static_cast<int>(bytes.size()); }
  const std::uint8_t* GetData() const noexcept { return bytes.data(); }
  std::uint8_t* GetData() noexcept { return bytes.data(); }

  // Grows (zero filled) or shrinks to newSize bytes; a negative size empties the chunk. Returns the size.
  int Resize(int newSize);
  void Clear() noexcept { bytes.clear(); }

  // Appends nBytes (nothing when nBytes <= 0 or src is null). Returns the new size.
  int PutBytes(const void* src, int nBytes);
  // Appends another chunk's bytes. Returns the new size.
  int PutChunk(const ByteChunk& other) { return PutBytes(other.GetData(), other.Size()); }

  // Copies nBytes from startPos into dst. Returns the position after them, or -1 (dst untouched) when
  // the range does not lie inside the chunk or the arguments are bad.
  int GetBytes(void* dst, int nBytes, int startPos) const noexcept;

  // Fixed-size values in the machine's byte order.
  template <typename T>
  int Put(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    return PutBytes(&value, static_cast<int>(sizeof(T)));
  }
  template <typename T>
  int Get(T& value, int startPos) const noexcept {
    static_assert(std::is_trivially_copyable_v<T>);
    return GetBytes(&value, static_cast<int>(sizeof(T)), startPos);
  }

  bool operator==(const ByteChunk&) const = default;

private:
  std::vector<std::uint8_t> bytes;
};

} // namespace iplug
