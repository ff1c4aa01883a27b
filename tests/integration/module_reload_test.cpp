// Hosts load and unload a module many times while they scan, and again for each project they open: every cycle
// must leave nothing behind in the host's process, whatever libraries the module brings in with it.
#include <dlfcn.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "own_heap.h"

namespace {

// Resident bytes of this process, from /proc: libraries' constructors allocate outside the C library's heap
// accounts too.
std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  std::size_t resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

bool LoadAndUnload(const std::string& path) {
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    return false;
  }
  return dlclose(module) == 0;
}

class ModuleReload : public testing::TestWithParam<const char*> {};

TEST_P(ModuleReload, LoadingAndUnloadingAgainAndAgainKeepsMemoryFlat) {
  if (!ORVANE_OWN_HEAP) {
    GTEST_SKIP() << "a sanitizer's allocator keeps its own accounts";
  }
  const std::string path = GetParam();
  // The first cycles bring in what stays loaded for good (the C++ runtime's pieces, the loader's caches).
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(LoadAndUnload(path)) << dlerror();
  }
  const std::size_t before = ResidentBytes();
  constexpr int kCycles = 300;
  for (int i = 0; i < kCycles; ++i) {
    ASSERT_TRUE(LoadAndUnload(path)) << dlerror();
  }
  const std::size_t grown = ResidentBytes() > before ? ResidentBytes() - before : 0;
  // A leak of a few kilobytes a cycle grows by megabytes here; the allowance is for the allocator's own slack.
  EXPECT_LT(grown, std::size_t{1'000'000}) << "grew by " << grown << " bytes over " << kCycles << " cycles";
}

INSTANTIATE_TEST_SUITE_P(BuiltModules, ModuleReload, testing::Values(ORVANE_VST3_MODULE, ORVANE_VST2_MODULE));

} // namespace
