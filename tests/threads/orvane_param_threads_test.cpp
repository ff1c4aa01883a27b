#include <atomic>
#include <cmath>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/zeroed_pages.h"
#include "vst3/orvane_vst3.h"

namespace tes {
namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = 64;
constexpr int kBlocks = 400;

// Parameter changes arrive from the editor, from a VST2-style host thread and from state-restore-like
// re-sends while the audio thread processes and the editor drains the feeds. Run under TSan in CI.
TEST(OrvaneThreads, ParameterChangesFromThreeThreadsWhileProcessing) {
  OrvaneVst3 plugin;
  ASSERT_TRUE(plugin.Initialize());
  ASSERT_TRUE(plugin.SetupProcessing(kRate, kBlock));
  ASSERT_TRUE(plugin.SetActive(true));
  ASSERT_TRUE(plugin.SetProcessing(true));
  WaitUntilZeroedPagesResident(); // the feeds take blocks from the first one on

  std::atomic<bool> audioDone{false};
  std::atomic<int> blocksDone{0};

  std::thread audio([&] {
    std::vector<double> left(kBlock), right(kBlock);
    double* io[2] = {left.data(), right.data()};
    for (int b = 0; b < kBlocks; ++b) {
      for (int i = 0; i < kBlock; ++i) {
        left[static_cast<std::size_t>(i)] = std::sin(0.05 * (b * kBlock + i)) * 2.0;
        right[static_cast<std::size_t>(i)] = -left[static_cast<std::size_t>(i)];
      }
      const iplug::ParamChange host[] = {{kParamThreshold, (b % 10) / 10.0}};
      plugin.Process(io, 2, io, 2, kBlock, host);
      for (const double sample : left) {
        ASSERT_TRUE(std::isfinite(sample));
      }
      blocksDone.store(b + 1);
    }
    audioDone.store(true);
  });

  // Each writer keeps changing parameters until the audio thread is through, at least a few rounds.
  const auto writer = [&](iplug::ParamSource source, int firstParam, const std::function<void(int)>& extra) {
    return std::thread([&, source, firstParam, extra] {
      for (int round = 0; round < 50 || !audioDone.load(); ++round) {
        const int k = (firstParam + round) % kNumParams;
        iplug::IParam* param = plugin.ParamAt(k);
        param->Set(param->GetMin() + (round % 7) / 6.0 * param->GetRange());
        plugin.ParamChanges().Record(k, source);
        extra(round);
      }
    });
  };
  std::thread editor = writer(iplug::ParamSource::kUI, 0, [&](int round) {
    plugin.Settings().bypassed.exchange(round % 13 == 0);
    const auto mode = static_cast<GainMode>(round % 2);
    plugin.Settings().gain_mode.exchange(mode);
    plugin.UpdateOutputGain(mode);
  });
  std::thread hostThread = writer(iplug::ParamSource::kHost, 2, [](int) {});
  std::thread resender = writer(iplug::ParamSource::kReset, 4, [&](int round) {
    if (round % 10 == 0) {
      plugin.ApplyModeLatency(0);
    }
  });

  // The editor's displays drain while all this goes on.
  std::size_t drained = 0;
  while (!audioDone.load()) {
    drained += plugin.InputMeterFeed().Drain(plugin.InputMeterFeed().HistorySize(), 1);
    drained += plugin.GainReductionFeed().Drain(16, 4);
    std::this_thread::yield();
  }

  audio.join();
  editor.join();
  hostThread.join();
  resender.join();
  EXPECT_EQ(blocksDone.load(), kBlocks);

  // Latency reports silence the blocks they meet, so under contention the feeds may have seen nothing;
  // once the writers are through, a block reaches them again. The editor's writer may have left the bypass on,
  // and a bypassed block feeds no meter.
  plugin.Settings().bypassed.exchange(false);
  std::vector<double> left(kBlock, 0.5), right(kBlock, 0.5);
  double* io[2] = {left.data(), right.data()};
  plugin.Process(io, 2, io, 2, kBlock, {});
  EXPECT_GT(drained + static_cast<std::size_t>(plugin.InputMeterFeed().Pending()), 0u);
}

} // namespace
} // namespace tes
