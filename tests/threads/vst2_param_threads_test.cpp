#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "tests/vst2/effect_handle.h"

namespace {

using tes::test::EffectHandle;

// A plug-in whose reset replaces what its parameter changes write, as a DSP rebuild does.
class RebuildingPlugin : public iplug::IPlugVST2 {
public:
  RebuildingPlugin()
      : iplug::IPlugAPIBase(tes::test::TestVst2Plugin::MakeConfig()), iplug::IPlugProcessor(
                                                                          tes::test::TestVst2Plugin::MakeConfig()),
        IPlugVST2(tes::test::TestVst2Plugin::MakeConfig()) {
    ParamAt(0)->Define("gain", 1.0, 0.0, 2.0, 0.01, "x");
    ParamAt(1)->Define("other", 0.0, -10.0, 10.0, 0.1, "dB");
  }
  void OnReset() override {
    units = std::make_unique<std::atomic<double>[]>(static_cast<std::size_t>(BlockSize()) + 2);
  }
  void OnParamChange(int idx, iplug::ParamSource, int) override {
    if (units && idx >= 0 && idx < 2)
      units[static_cast<std::size_t>(idx)].store(DeliveredParamValue(idx));
  }
  void OnParamChangeUI(int, iplug::ParamSource) override {}
  void ProcessBlock(double**, double**, int) noexcept override {}
  double Unit(int idx) const { return units[static_cast<std::size_t>(idx)].load(); }

private:
  std::unique_ptr<std::atomic<double>[]> units;
};

// A host's GUI thread automates while its main thread changes the block size again and again: no change may
// reach a unit while a reset replaces it (ThreadSanitizer and AddressSanitizer watch), none is lost to a
// reset, and the units end on the values the parameters hold.
TEST(Vst2Threads, AutomationDuringSetUpChanges) {
  auto* plugin = new RebuildingPlugin();
  vst2::AEffect* effect = plugin->Effect();
  auto dispatch = [effect](vst2::Int32 opcode, vst2::IntPtr value, float opt = 0.0f) {
    effect->dispatcher(effect, opcode, 0, value, nullptr, opt);
  };
  dispatch(vst2::effOpen, 0);
  dispatch(vst2::effSetSampleRate, 0, 48000.0f);
  std::atomic<bool> go{false};
  std::thread automation([&] {
    while (!go.load(std::memory_order_acquire))
      std::this_thread::yield();
    for (int i = 0; i <= 3000; ++i)
      effect->setParameter(effect, i % 2, static_cast<float>(i % 3000) / 3000.0f);
  });
  go.store(true, std::memory_order_release);
  for (int i = 0; i < 300; ++i)
    dispatch(vst2::effSetBlockSize, 64 + i % 7);
  automation.join();
  float* none[2] = {nullptr, nullptr};
  effect->processReplacing(effect, none, none, 0);
  EXPECT_EQ(plugin->Unit(0), plugin->ParamAt(0)->Value());
  EXPECT_EQ(plugin->Unit(1), plugin->ParamAt(1)->Value());
  EXPECT_DOUBLE_EQ(plugin->Unit(0), 0.0); // the last values automated
  EXPECT_NEAR(plugin->Unit(1), 10.0, 0.05);
  dispatch(vst2::effClose, 0);
}

// Two threads automate parameters through setParameter and a third reads them back and reports latency, while a fourth
// processes 32-bit blocks. Under ThreadSanitizer this must be free of data races; in any build every output sample must
// be finite and every parameter inside its range.
TEST(Vst2Threads, AutomationFromOtherThreadsWhileProcessing) {
  EffectHandle handle(1, false);
  handle.Prepare(48000.0f, 128);
  vst2::AEffect* effect = handle.effect;

  constexpr int kChangesPerThread = 2000;
  std::atomic<bool> go{false};
  std::atomic<int> writersDone{0};
  auto waitForGo = [&] {
    while (!go.load(std::memory_order_acquire))
      std::this_thread::yield();
  };

  std::vector<std::thread> writers;
  writers.reserve(2);
  for (int index = 0; index < 2; ++index) {
    writers.emplace_back([&, index] {
      waitForGo();
      for (int i = 0; i < kChangesPerThread; ++i)
        effect->setParameter(effect, index, static_cast<float>(i % 101) / 100.0f);
      writersDone.fetch_add(1);
    });
  }
  std::atomic<bool> readsInRange{true};
  writers.emplace_back([&] {
    waitForGo();
    for (int i = 0; i < kChangesPerThread; ++i) {
      const float value = effect->getParameter(effect, i % 2);
      readsInRange = readsInRange && value >= 0.0f && value <= 1.0f;
      if (i % 100 == 0)
        handle.plugin->ReportLatency(i % 50);
    }
    writersDone.fetch_add(1);
  });

  bool allFinite = true;
  std::thread audio([&] {
    std::vector<float> left(300, 0.5f), right(300, -0.5f), outLeft(300), outRight(300);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    waitForGo();
    for (int block = 0; block < 500 || writersDone.load() < 3; ++block) {
      effect->processReplacing(effect, in, out, 300);
      for (std::size_t i = 0; i < 300; ++i)
        allFinite = allFinite && std::isfinite(outLeft[i]) && std::isfinite(outRight[i]);
    }
  });

  go.store(true, std::memory_order_release);
  for (std::thread& writer : writers)
    writer.join();
  audio.join();

  EXPECT_TRUE(allFinite);
  EXPECT_TRUE(readsInRange.load());
  for (int i = 0; i < handle.plugin->ParamCount(); ++i) {
    const iplug::IParam* param = handle.plugin->ParamAt(i);
    EXPECT_GE(param->Value(), param->GetMin());
    EXPECT_LE(param->Value(), param->GetMax());
  }
}

} // namespace
