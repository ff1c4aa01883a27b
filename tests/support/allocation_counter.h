#pragma once

#include <cstddef>

namespace tes::test {

// Counts the allocations the calling thread makes through operator new while a guard is alive.
// Other threads are never counted. Usage:
//   AllocationGuard guard;
//   limiter.DrainMessages(); limiter.Process(context);
//   EXPECT_EQ(guard.Count(), 0u);
class AllocationGuard {
public:
  AllocationGuard() noexcept;
  ~AllocationGuard();
  AllocationGuard(const AllocationGuard&) = delete;
  AllocationGuard& operator=(const AllocationGuard&) = delete;

  // Allocations of this thread since the guard was made.
  std::size_t Count() const noexcept;

private:
  std::size_t startCount;
  bool wasCounting;
};

// Allocations counted on the calling thread since it started, while any guard was alive.
std::size_t ThreadAllocationCount() noexcept;

} // namespace tes::test
