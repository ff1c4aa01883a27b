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

// The replaced operator new and delete sit on malloc and free, which never call back into them.
// NOLINTBEGIN(cppcoreguidelines-no-malloc)
void* Allocate(std::size_t size) {
  NoteAllocation();
  if (void* p = std::malloc(size == 0 ? 1 : size))
    return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  NoteAllocation();
  const auto align = static_cast<std::size_t>(alignment);
  const std::size_t rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
  if (void* p = std::aligned_alloc(align, rounded))
    return p;
  throw std::bad_alloc();
}
// NOLINTEND(cppcoreguidelines-no-malloc)

} // namespace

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
