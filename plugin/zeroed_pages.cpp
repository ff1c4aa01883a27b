#include "plugin/zeroed_pages.h"

#include <sys/mman.h>
#include <unistd.h>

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

#ifndef ORVANE_ZEROED_PAGES_FROM_HEAP
// The audio thread must never take a page fault (it may wait for the kernel's lock on the address space), so
// the pages are made resident here. Huge pages where the system allows them make that a few faults, not
// thousands.
void PrefaultForWriting(void* pages, std::size_t bytes) noexcept {
#ifdef MADV_HUGEPAGE
  madvise(pages, bytes, MADV_HUGEPAGE);
#endif
#ifndef MADV_POPULATE_WRITE
  constexpr int MADV_POPULATE_WRITE = 23; // Linux 5.14
#endif
  if (madvise(pages, bytes, MADV_POPULATE_WRITE) == 0) {
    return;
  }
  // Older kernels: one write per page. Zero is what the page already reads, so nothing changes.
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  auto* const bytesOfPages = static_cast<volatile unsigned char*>(pages);
  for (std::size_t offset = 0; offset < bytes; offset += page) {
    bytesOfPages[offset] = 0;
  }
}
#endif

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
  PrefaultForWriting(pages, bytes);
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
