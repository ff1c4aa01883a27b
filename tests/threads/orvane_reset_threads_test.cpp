#include <atomic>
#include <cmath>
#include <cstddef>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "vst3/orvane_vst3.h"

namespace tes {
namespace {

// The host rebuilds the DSP (new block sizes, processing stopped around each) while the editor keeps sending
// parameter changes, gain modes and model choices into the units being replaced and drains the feeds being
// resized. Run under TSan and ASan in CI.
TEST(OrvaneThreads, EditorChangesDuringResets) {
  OrvaneVst3 plugin;
  ASSERT_TRUE(plugin.Initialize());
  std::atomic<bool> hostDone{false};

  std::thread editor([&] {
    for (int round = 0; round < 20 || !hostDone.load(); ++round) {
      const int k = round % kNumParams;
      plugin.SendParameterValueFromUI(k, (round % 5) / 4.0);
      const auto mode = static_cast<GainMode>(round % 2);
      plugin.Settings().gain_mode.exchange(mode);
      plugin.UpdateOutputGain(mode);
      if (round % 7 == 0) {
        plugin.ApplyModeLatency(0);
      }
      plugin.InputScopeFeed().Drain(32, 8);
      plugin.OutputMeterFeed().Drain(plugin.OutputMeterFeed().HistorySize(), 1);
      std::this_thread::yield();
    }
  });

  bool finite = true;
  for (int reset = 0; reset < 8; ++reset) {
    const int block = reset % 2 == 0 ? 128 : 64;
    ASSERT_TRUE(plugin.SetupProcessing(48000.0, block));
    ASSERT_TRUE(plugin.SetActive(true));
    ASSERT_TRUE(plugin.SetProcessing(true));
    std::vector<double> left(static_cast<std::size_t>(block)), right(left.size());
    double* io[2] = {left.data(), right.data()};
    for (int b = 0; b < 4; ++b) {
      for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = 1.5 * std::sin(0.03 * static_cast<double>(b * block) + 0.03 * static_cast<double>(i));
        right[i] = -left[i];
      }
      plugin.Process(io, 2, io, 2, block, {});
      for (const double sample : left) {
        finite = finite && std::isfinite(sample);
      }
    }
    ASSERT_TRUE(plugin.SetProcessing(false));
    ASSERT_TRUE(plugin.SetActive(false)); // a new set-up waits for deactivation
  }
  hostDone.store(true);
  editor.join();
  EXPECT_TRUE(finite);
  EXPECT_EQ(plugin.DspBlockSize(), 64);
}

} // namespace
} // namespace tes
