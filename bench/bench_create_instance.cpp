#include <benchmark/benchmark.h>

#include <malloc.h>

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
// reset. The filter designs are shared, so only the first instance of a process designs them. Reports the
// heap one such instance holds (MB).
void BM_CreateInstance(benchmark::State& state) {
  const double before = HeapBytesInUse();
  std::unique_ptr<tes::Orvane> measured = NewInstance();
  const double instanceBytes = HeapBytesInUse() - before;
  measured.reset();
  for (auto _ : state) {
    std::unique_ptr<tes::Orvane> plugin = NewInstance();
    benchmark::DoNotOptimize(plugin.get());
    state.PauseTiming();
    plugin.reset();
    state.ResumeTiming();
  }
  state.counters["instance_MB"] = instanceBytes / 1e6;
}
BENCHMARK(BM_CreateInstance)->Unit(benchmark::kMillisecond);

} // namespace
