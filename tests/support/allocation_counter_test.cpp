#include "allocation_counter.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

using tes::test::AllocationGuard;

// Clang may drop a new/delete pair whose memory nobody reads; handing the pointer to opaque code keeps it.
void Escape(const void* pointer) { asm volatile("" : : "g"(pointer) : "memory"); }

TEST(AllocationGuard, CountsThisThreadsAllocations) {
  AllocationGuard guard;
  auto a = std::make_unique<int>(1);
  std::vector<double> v(16);
  Escape(a.get());
  Escape(v.data());
  EXPECT_EQ(guard.Count(), 2u);
}

TEST(AllocationGuard, IgnoresOtherThreads) {
  AllocationGuard guard;
  std::thread worker([] { auto p = std::make_unique<double[]>(64); });
  const std::size_t afterStart = guard.Count(); // starting the thread allocates here, the worker's does not count
  worker.join();
  EXPECT_EQ(guard.Count(), afterStart);
}

TEST(AllocationGuard, NestedGuardsCountIndependently) {
  AllocationGuard outer;
  auto a = std::make_unique<int>(1);
  Escape(a.get());
  {
    AllocationGuard inner;
    EXPECT_EQ(inner.Count(), 0u);
    auto b = std::make_unique<int>(2);
    Escape(b.get());
    EXPECT_EQ(inner.Count(), 1u);
  }
  EXPECT_EQ(outer.Count(), 2u);
}

} // namespace
