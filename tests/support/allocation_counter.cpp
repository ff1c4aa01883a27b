#include "allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {

// Per-thread state; plain thread_local PODs so that counting itself never allocates.
thread_local std::size_t allocationCount = 0;
thread_local bool counting = false;

void NoteAllocation() noexcept {
  if (counting)
    ++allocationCount;
}

// Where no sanitizer owns malloc, malloc itself is counted too: the C library and the dynamic loader allocate
// through it without operator new (the loader, for instance, for a loaded module's thread-local storage on a
// thread's first use of it). Under a sanitizer only operator new is counted.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kCountsMalloc = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kCountsMalloc = false;
#else
#define ORVANE_COUNT_MALLOC 1
constexpr bool kCountsMalloc = true;
#endif
#else
#define ORVANE_COUNT_MALLOC 1
constexpr bool kCountsMalloc = true;
#endif

// operator new sits on malloc: counted there when malloc is.
void NoteNew() noexcept {
  if (!kCountsMalloc)
    NoteAllocation();
}

// The replaced operator new and delete sit on malloc and free, which never call back into them.
// NOLINTBEGIN(cppcoreguidelines-no-malloc)
void* Allocate(std::size_t size) {
  NoteNew();
  if (void* p = std::malloc(size == 0 ? 1 : size))
    return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  NoteNew();
  const auto align = static_cast<std::size_t>(alignment);
  const std::size_t rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
  if (void* p = std::aligned_alloc(align, rounded))
    return p;
  throw std::bad_alloc();
}
// NOLINTEND(cppcoreguidelines-no-malloc)

} // namespace

#ifdef ORVANE_COUNT_MALLOC
// The C library's own allocator under its exported names; these replace malloc for the whole process.
extern "C" {
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* pointer, std::size_t size) noexcept;
void* __libc_memalign(std::size_t alignment, std::size_t size) noexcept;
void __libc_free(void* pointer) noexcept;

void* malloc(std::size_t size) noexcept {
  NoteAllocation();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  NoteAllocation();
  return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) noexcept {
  NoteAllocation();
  return __libc_realloc(pointer, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  NoteAllocation();
  return __libc_memalign(alignment, size);
}
void free(void* pointer) noexcept { __libc_free(pointer); }
}
#endif

namespace tes::test {

AllocationGuard::AllocationGuard() noexcept : startCount(allocationCount), wasCounting(counting) { counting = true; }

AllocationGuard::~AllocationGuard() { counting = wasCounting; }

std::size_t AllocationGuard::Count() const noexcept { return allocationCount - startCount; }

std::size_t ThreadAllocationCount() noexcept { return allocationCount; }

} // namespace tes::test

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(size, alignment);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(size, alignment);
  } catch (...) {
    return nullptr;
  }
}

// NOLINTBEGIN(cppcoreguidelines-no-malloc): they free what Allocate and AllocateAligned took from malloc.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
// NOLINTEND(cppcoreguidelines-no-malloc)
