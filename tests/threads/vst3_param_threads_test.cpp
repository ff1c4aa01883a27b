/*
 * Four threads drive one TestVst3Plugin at once. One sets parameters 0 and 1 through
 * SetParamNormalized. One stores parameter 1 directly and notifies the UI. One reports latency and
 * toggles bypass. The audio thread processes 128-frame blocks, each carrying a host change to
 * parameter 0. An atomic go flag releases them together. Afterwards the test checks that every
 * output sample was finite and every parameter lies within its range.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "tests/vst3/test_vst3_plugin.h"

namespace {

using iplug::ParamChange;
using tes::test::TestVst3Plugin;

// Three threads change parameters (controller edits, direct stores, latency and host bypass) while a
// fourth processes blocks with host changes. Under ThreadSanitizer this must be free of data races; in
// any build every output sample must be finite and the parameters inside their ranges.
TEST(Vst3Threads, ParameterChangesFromThreeThreadsWhileProcessing) {
  TestVst3Plugin plugin(false);
  plugin.SetupProcessing(48000.0, 128);
  plugin.Initialize();
  plugin.SetProcessing(true);

  constexpr int kChangesPerThread = 2000;
  constexpr int kBlocks = 2000;
  std::atomic<bool> go{false};
  std::atomic<int> writersDone{0};

  auto waitForGo = [&] {
    while (!go.load(std::memory_order_acquire))
      std::this_thread::yield();
  };
  std::vector<std::thread> writers;
  writers.emplace_back([&] {
    waitForGo();
    for (int i = 0; i < kChangesPerThread; ++i)
      plugin.SetParamNormalized(i % 2, (i % 101) / 100.0);
    writersDone.fetch_add(1);
  });
  writers.emplace_back([&] {
    waitForGo();
    for (int i = 0; i < kChangesPerThread; ++i) {
      // Runs from -10.0 at i = 0 to 10.0 at i = 200 in steps of 0.1, then wraps.
      plugin.ParamAt(1)->Set(-10.0 + (i % 201) * 0.1);
      plugin.NotifyUIOfParamChange(1, iplug::ParamSource::kHost);
    }
    writersDone.fetch_add(1);
  });
  writers.emplace_back([&] {
    waitForGo();
    // A twentieth of the rounds, 100, with bypass flipping between normalized 0 and 1 on each one.
    for (int i = 0; i < kChangesPerThread / 20; ++i) {
      plugin.ReportLatency(i % 50);
      plugin.SetParamNormalized(plugin.BypassParamId(), i % 2);
    }
    writersDone.fetch_add(1);
  });

  bool allFinite = true;
  std::thread audio([&] {
    std::vector<double> left(128, 0.5), right(128, -0.5);
    double* in[2] = {left.data(), right.data()};
    std::vector<double> outLeft(128), outRight(128);
    double* out[2] = {outLeft.data(), outRight.data()};
    waitForGo();
    // Processing continues past kBlocks while any writer is still running, so every change
    // overlaps some block.
    for (int block = 0; block < kBlocks || writersDone.load() < 3; ++block) {
      // Gives 0.0 to 1.0 in tenths; for example, block 21 gives 10 / 10.0 = 1.0.
      const ParamChange changes[] = {{0, (block % 11) / 10.0}};
      plugin.Process(in, 2, out, 2, 128, changes);
      for (int i = 0; i < 128; ++i)
        allFinite = allFinite && std::isfinite(outLeft[static_cast<std::size_t>(i)]) &&
                    std::isfinite(outRight[static_cast<std::size_t>(i)]);
    }
  });

  go.store(true, std::memory_order_release);
  for (std::thread& writer : writers)
    writer.join();
  audio.join();
  plugin.SetProcessing(false);

  EXPECT_TRUE(allFinite);
  for (int i = 0; i < plugin.ParamCount(); ++i) {
    const iplug::IParam* param = plugin.ParamAt(i);
    EXPECT_GE(param->Value(), param->GetMin());
    EXPECT_LE(param->Value(), param->GetMax());
  }
}

} // namespace
