#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/zeroed_pages.h"
#include "vst3/orvane_vst3.h"

namespace tes {
namespace {

// The shared worker brings the display feeds' pages in while the audio thread already runs blocks, the editor
// drains and reads the feeds, and the host destroys instances before or after the worker got to them. Run
// under TSan and ASan in CI.
TEST(FeedPagesThreads, BlocksAndDisplaysRunWhileTheWorkerBringsTheFeedsIn) {
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    auto plugin = std::make_unique<OrvaneVst3>();
    ASSERT_TRUE(plugin->Initialize());
    ASSERT_TRUE(plugin->SetupProcessing(48000.0, 256));
    ASSERT_TRUE(plugin->SetActive(true));
    ASSERT_TRUE(plugin->SetProcessing(true));
    std::atomic<bool> audioDone{false};
    std::thread editor([&] {
      while (!audioDone.load()) {
        StereoScopeFeed& feed = plugin->InputScopeFeed();
        feed.Drain(64, 8);
        feed.VisitWindow(0, 512, [](const StereoSample&) {});
        plugin->GainReductionFeed().VisitWindow(0, 1, [](double) {});
        std::this_thread::yield();
      }
    });
    std::vector<double> left(256, 0.25), right(256, -0.25);
    double* io[2] = {left.data(), right.data()};
    for (int block = 0; block < 40; ++block) {
      plugin->Process(io, 2, io, 2, 256, {});
    }
    audioDone.store(true);
    editor.join();
    if (round % 2 == 1) {
      WaitUntilZeroedPagesResident();
      const std::int64_t before = plugin->OutputScopeFeed().Pending();
      plugin->Process(io, 2, io, 2, 256, {});
      EXPECT_EQ(plugin->OutputScopeFeed().Pending() - before, 4 * 256); // once the pages are in, blocks arrive
    }
    ASSERT_TRUE(plugin->SetProcessing(false));
    ASSERT_TRUE(plugin->SetActive(false));
    plugin.reset(); // in even rounds, perhaps before the worker reached its pages
  }
  WaitUntilZeroedPagesResident();
}

} // namespace
} // namespace tes
