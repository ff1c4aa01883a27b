#include "plugin/zeroed_pages.h"

#include <sched.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace tes {
namespace {

TEST(ZeroedPages, ElementsStartAtZeroAndKeepWhatIsWritten) {
  for (const std::size_t count : {std::size_t{1}, std::size_t{1000}, std::size_t{3} << 20}) {
    ZeroedPages<std::uint64_t> pages(count);
    ASSERT_EQ(pages.Size(), count);
    const std::uint64_t* const first = pages.data();
    EXPECT_TRUE(std::all_of(first, first + count, [](std::uint64_t e) { return e == 0; })) << count;
    pages.data()[count - 1] = 7;
    EXPECT_EQ(pages.data()[count - 1], 7u);
  }
}

TEST(ZeroedPages, MovesHandTheElementsOverAndTheCountFollowsWhatIsHeld) {
  const std::size_t before = ZeroedPagesBytes();
  {
    ZeroedPages<std::uint32_t> pages(4096);
    pages.data()[5] = 9;
    ZeroedPages<std::uint32_t> moved(std::move(pages));
    // NOLINTNEXTLINE(bugprone-use-after-move): the state a move leaves behind is what this checks.
    EXPECT_EQ(pages.data(), nullptr);
    EXPECT_EQ(pages.Size(), 0u);
    ASSERT_EQ(moved.Size(), 4096u);
    EXPECT_EQ(moved.data()[5], 9u);
    ZeroedPages<std::uint32_t> other(16);
    other = std::move(moved);
    EXPECT_EQ(other.data()[5], 9u);
    EXPECT_LE(ZeroedPagesBytes() - before, 4096 * sizeof(std::uint32_t));
  }
  EXPECT_EQ(ZeroedPagesBytes(), before);
  ZeroedPages<std::uint32_t> none(0);
  EXPECT_EQ(none.data(), nullptr);
}

TEST(ZeroedPages, PagesOnRequestComeInOnceAsked) {
  ZeroedPages<std::uint64_t> pages(std::size_t{1} << 18, Residency::kOnRequest);
  EXPECT_FALSE(pages.Resident());
  pages.RequestResidency();
  pages.RequestResidency(); // only the first counts
  WaitUntilZeroedPagesResident();
  EXPECT_TRUE(pages.Resident());
  EXPECT_TRUE(std::all_of(pages.data(), pages.data() + pages.Size(), [](std::uint64_t e) { return e == 0; }));
  EXPECT_TRUE(ZeroedPages<std::uint64_t>(8).Resident());
  EXPECT_TRUE(ZeroedPages<std::uint64_t>(0, Residency::kOnRequest).Resident());
}

// The worker may reach pages after their owner freed them, or while it frees them: it must not touch freed
// memory (the sanitizer builds check), and the count of mapped bytes comes back to where it was.
TEST(ZeroedPages, PagesFreedBeforeOrWhileTheWorkerBringsThemInAreLeftAlone) {
  const std::size_t before = ZeroedPagesBytes();
  for (int i = 0; i < 64; ++i) {
    ZeroedPages<std::uint32_t> pages(std::size_t{1} << 18, Residency::kOnRequest);
    pages.RequestResidency();
  }
  WaitUntilZeroedPagesResident();
  EXPECT_EQ(ZeroedPagesBytes(), before);
}

// The worker's work is wanted soon, not now: waking, it must not take the core from the host's own threads.
TEST(ZeroedPages, TheWorkerNeverPreemptsTheHostOnWaking) {
  ZeroedPages<std::uint64_t> pages(std::size_t{1} << 12, Residency::kOnRequest);
  pages.RequestResidency();
  WaitUntilZeroedPagesResident();
  int workers = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream commFile(task.path() / "comm");
    std::string name;
    std::getline(commFile, name);
    if (name == "orvane-pages") {
      ++workers;
      EXPECT_EQ(sched_getscheduler(std::stoi(task.path().filename().string())), SCHED_BATCH);
    }
  }
  EXPECT_EQ(workers, 1);
}

TEST(ZeroedPages, CountsBeyondMemoryAreRefused) {
  EXPECT_THROW(ZeroedPages<std::uint64_t>(std::size_t{1} << 62), std::bad_alloc);
}

} // namespace
} // namespace tes
