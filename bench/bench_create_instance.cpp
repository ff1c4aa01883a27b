#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstddef>
#include <memory>

#include "plugin/orvane.h"
#include "plugin/zeroed_pages.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

// Heap bytes in use, mapped blocks included, and the pages the display feeds map for themselves.
double HeapBytesInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd + tes::ZeroedPagesBytes());
}

std::unique_ptr<tes::Orvane> NewInstance() {
  auto plugin = std::make_unique<tes::Orvane>();
  plugin->Initialize();
  plugin->SetupProcessing(kRate, kBlock); // the first reset
  return plugin;
}

// What a host waits for when it opens the plug-in: construction, set-up for 48 kHz and 512 frames, the first
// reset. The filter designs are shared, so only the first instance of a process designs them. The display
// feeds' pages come in on a worker thread meanwhile; each instance waits for them outside the timing, so that
// no instance's pages are still coming in while the next one is built. Reports the heap one such instance
// holds (MB) and how long after its creation began the feeds were resident (ms).
void BM_CreateInstance(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const double before = HeapBytesInUse();
  std::unique_ptr<tes::Orvane> measured = NewInstance();
  const double instanceBytes = HeapBytesInUse() - before;
  tes::WaitUntilZeroedPagesResident();
  measured.reset();
  Clock::duration untilResident{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    std::unique_ptr<tes::Orvane> plugin = NewInstance();
    benchmark::DoNotOptimize(plugin.get());
    state.PauseTiming();
    tes::WaitUntilZeroedPagesResident();
    untilResident += Clock::now() - start;
    plugin.reset();
    state.ResumeTiming();
  }
  state.counters["instance_MB"] = instanceBytes / 1e6;
  state.counters["feeds_resident_ms"] = benchmark::Counter(
      std::chrono::duration<double, std::milli>(untilResident).count(), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CreateInstance)->Unit(benchmark::kMillisecond);

} // namespace
