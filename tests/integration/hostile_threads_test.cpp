// Hostile hosts' threads on the built modules (also run under ThreadSanitizer): two host threads automating
// one parameter within one block, and an audio thread that stops and starts processing while the host
// automates. Every output is scanned for NaN, infinities and subnormal values.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "framework/vst3/abi/vst3_abi.h"
#include "hostile_host.h"
#include "orvane_bundle.h"
#include "tools/host/loader/parameter_change_list.h"
#include "tools/host/loader/vst2_module.h"
#include "tools/host/loader/vst2_plugin.h"
#include "tools/host/loader/vst3_module.h"
#include "tools/host/loader/vst3_plugin.h"

namespace orvane::test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr int kBlock = 512;
constexpr double kRate = 48000.0;

// Starts every thread's work at once: each spins until all have arrived.
class StartLine {
public:
  explicit StartLine(int threads) : waiting(threads) {}
  void Arrive() {
    waiting.fetch_sub(1, std::memory_order_acq_rel);
    while (waiting.load(std::memory_order_acquire) > 0) {
      std::this_thread::yield();
    }
  }

private:
  std::atomic<int> waiting;
};

// Two host threads set "threshold" within one block, round after round. Whatever order their changes land
// in, the threshold the DSP applies (the ceiling a loud sine is held at) is the one getParameter reports.
TEST(HostileHostThreads, Vst2AppliesTheThresholdItReports) {
  host::Vst2Module module(ORVANE_VST2_MODULE);
  host::Vst2Plugin plugin(module);
  vst2::AEffect& effect = plugin.Effect();
  plugin.Start(kRate, kBlock);
  effect.setParameter(&effect, 4, 0.0f); // "Hal:preserve" 0: the shortest release, settled within a few blocks
  constexpr int kThreshold = 1;
  const float values[2] = {0.85f, 0.25f}; // -3 dB and -15 dB

  std::vector<double> left = Sine(kBlock, 2.0, 440.0, kRate), right = left, outLeft(kBlock), outRight(kBlock);
  double* in[2] = {left.data(), right.data()};
  double* out[2] = {outLeft.data(), outRight.data()};
  OutputScan scan;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    StartLine start(2);
    std::vector<std::thread> hosts;
    for (const float value : values) {
      hosts.emplace_back([&, value] {
        start.Arrive();
        effect.setParameter(&effect, kThreshold, value);
      });
    }
    for (std::thread& host : hosts) {
      host.join();
    }
    for (int block = 0; block < 4; ++block) {
      effect.processDoubleReplacing(&effect, in, out, kBlock);
      scan.Add(outLeft);
    }
    const double reportedDb = -20.0 + 20.0 * effect.getParameter(&effect, kThreshold);
    EXPECT_NEAR(PeakDb(outLeft), reportedDb, 0.5);
  }
  ExpectClean(scan);
}

// The audio thread processes with parameter changes and switches processing off and on now and then (hosts
// may do both there) while the host thread automates, reads values and latency, and saves the state.
TEST(HostileHostThreads, Vst3AudioThreadStopsAndStartsWhileTheHostAutomates) {
  host::Vst3Module module(OrvaneModulePath());
  host::Vst3Plugin plugin(module, module.FirstAudioModuleClass());
  plugin.Start(kRate, kBlock, kSample32);
  std::atomic<bool> audioDone{false};
  StartLine start(2);
  OutputScan scan;

  std::thread audio([&] {
    std::vector<float> left(kBlock), right(kBlock), outLeft(kBlock), outRight(kBlock);
    for (int i = 0; i < kBlock; ++i) {
      left[static_cast<std::size_t>(i)] = static_cast<float>(1.5 * std::sin(0.05 * i));
      right[static_cast<std::size_t>(i)] = -left[static_cast<std::size_t>(i)];
    }
    const float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    host::ParameterChangeList changes(4, 2);
    start.Arrive();
    for (int block = 0; block < 200; ++block) {
      changes.Clear();
      changes.Add(static_cast<ParamID>(block % 6), 0, (block % 11) / 10.0);
      plugin.Process(in, out, kBlock, &changes);
      scan.Add(outLeft);
      scan.Add(outRight);
      if (block % 10 == 9) {
        plugin.Processor()->setProcessing(0);
        plugin.Processor()->setProcessing(1);
      }
    }
    audioDone.store(true, std::memory_order_release);
  });

  start.Arrive();
  for (int i = 0; !audioDone.load(std::memory_order_acquire); ++i) {
    plugin.Controller()->setParamNormalized(static_cast<ParamID>(i % 7), (i % 5) / 4.0);
    plugin.Controller()->getParamNormalized(static_cast<ParamID>(i % 7));
    plugin.Processor()->getLatencySamples();
    if (i % 50 == 0) {
      plugin.SaveState();
    }
  }
  audio.join();
  ExpectClean(scan);
}

} // namespace
} // namespace orvane::test
