#pragma once

#include <cstddef>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

namespace tes {

// Bytes all ZeroedPages hold now in pages of their own, process-wide: memory the C library's heap statistics
// do not see. (Under AddressSanitizer they come from its heap instead, and this stays 0.)
std::size_t ZeroedPagesBytes() noexcept;

namespace detail {
// Fresh zero pages for `bytes` (> 0); throws std::bad_alloc when the system has none.
void* MapZeroedPages(std::size_t bytes);
void UnmapZeroedPages(void* pages, std::size_t bytes) noexcept;
} // namespace detail

// `count` elements of all zero bits in pages mapped from the system for them alone. Unlike std::vector's
// value-initialisation, creating them writes nothing: the kernel makes the pages resident, already zero (in huge
// pages where it can), so the audio thread never faults one in. The pages go straight back to the system when freed;
// freeing a block that large through the C library would raise its threshold for mapping blocks, and its later zeroed
// blocks would come from reused heap memory that it clears page by page.
template <typename T>
class ZeroedPages {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>);

public:
  ZeroedPages() noexcept = default;
  explicit ZeroedPages(std::size_t count) : size(count) {
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) {
      throw std::bad_alloc();
    }
    if (count > 0) {
      elements = static_cast<T*>(detail::MapZeroedPages(count * sizeof(T)));
    }
  }
  ~ZeroedPages() { Free(); }
  ZeroedPages(ZeroedPages&& other) noexcept
      : elements(std::exchange(other.elements, nullptr)), size(std::exchange(other.size, 0)) {}
  ZeroedPages& operator=(ZeroedPages&& other) noexcept {
    if (this != &other) {
      Free();
      elements = std::exchange(other.elements, nullptr);
      size = std::exchange(other.size, 0);
    }
    return *this;
  }
  ZeroedPages(const ZeroedPages&) = delete;
  ZeroedPages& operator=(const ZeroedPages&) = delete;

  T* data() noexcept { return elements; }
  const T* data() const noexcept { return elements; }
  std::size_t Size() const noexcept { return size; }

private:
  void Free() noexcept {
    if (elements != nullptr) {
      detail::UnmapZeroedPages(elements, size * sizeof(T));
      elements = nullptr;
      size = 0;
    }
  }

  T* elements = nullptr;
  std::size_t size = 0;
};

} // namespace tes
