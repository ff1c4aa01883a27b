#include "plugin/zeroed_pages.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdlib>

// Under AddressSanitizer the pages come from its allocator, which checks every access against their bounds.
#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_ZEROED_PAGES_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_ZEROED_PAGES_FROM_HEAP 1
#endif
#endif

namespace tes {
namespace {

std::atomic<std::size_t>& MappedBytes() noexcept {
  static std::atomic<std::size_t> bytes{0};
  return bytes;
}

} // namespace

std::size_t ZeroedPagesBytes() noexcept { return MappedBytes().load(std::memory_order_relaxed); }

namespace detail {

void* MapZeroedPages(std::size_t bytes) {
#ifdef ORVANE_ZEROED_PAGES_FROM_HEAP
  void* const pages = std::calloc(bytes, 1);
  if (pages == nullptr) {
    throw std::bad_alloc();
  }
#else
  void* const pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) {
    throw std::bad_alloc();
  }
  MappedBytes().fetch_add(bytes, std::memory_order_relaxed);
#endif
  return pages;
}

void UnmapZeroedPages(void* pages, [[maybe_unused]] std::size_t bytes) noexcept {
#ifdef ORVANE_ZEROED_PAGES_FROM_HEAP
  std::free(pages);
#else
  munmap(pages, bytes);
  MappedBytes().fetch_sub(bytes, std::memory_order_relaxed);
#endif
}

} // namespace detail
} // namespace tes
