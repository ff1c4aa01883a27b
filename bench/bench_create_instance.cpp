#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

#include "plugin/zeroed_pages.h"
#include "vst3/orvane_vst3.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
// Instances a run keeps alive: a host's instances accumulate, and none reuses another's freed memory.
constexpr int kInstances = 16;

// Heap bytes in use, mapped blocks included, and the pages the display feeds map for themselves.
double HeapBytesInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd + tes::ZeroedPagesBytes());
}

// CPU time of every thread of the process, the feeds' page worker included.
std::chrono::duration<double, std::milli> ProcessCpuTime() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Page faults the calling thread has taken so far: each first touch of fresh heap costs microseconds.
double ThreadPageFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return static_cast<double>(usage.ru_minflt + usage.ru_majflt);
}

// What a host waits for when it opens the plug-in: construction, set-up for 48 kHz and 512 frames (the first
// reset), activation, then the first processed block.
std::unique_ptr<tes::OrvaneVst3> NewInstanceThroughFirstBlock() {
  auto plugin = std::make_unique<tes::OrvaneVst3>();
  plugin->Initialize();
  plugin->SetupProcessing(kRate, kBlock);
  plugin->SetActive(true);
  plugin->SetProcessing(true);
  std::vector<double> left(kBlock, 0.25), right(kBlock, -0.25);
  double* io[2] = {left.data(), right.data()};
  plugin->Process(io, 2, io, 2, kBlock, {});
  return plugin;
}

// Every instance a run creates, alive until the process ends: a host's instances accumulate, so no instance (nor
// a repetition of the benchmark) may reuse the memory another one freed.
std::vector<std::unique_ptr<tes::OrvaneVst3>>& AliveInstances() {
  static std::vector<std::unique_ptr<tes::OrvaneVst3>> alive;
  return alive;
}

// A further instance as a host pays for it while its instances accumulate (a first one, which designed the shared
// filters, and every measured one stay alive): the time is creation through the first processed block. The display
// feeds' pages come in on a shared worker meanwhile; each iteration waits for them outside the timing, and the
// counters include that work: `cpu_ms` is the CPU time of every thread per instance, `until_resident_ms` the wall
// time until its feeds were resident, `page_faults` those the creating thread took (the
// timed path). `instance_MB` is the heap one instance holds.
void BM_CreateInstance(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  std::vector<std::unique_ptr<tes::OrvaneVst3>>& alive = AliveInstances();
  alive.reserve(alive.size() + kInstances + 1);
  // The filter designs are shared by the process: the host's first instance designed them already.
  if (alive.empty()) {
    alive.push_back(NewInstanceThroughFirstBlock());
  }
  tes::WaitUntilZeroedPagesResident();
  const std::size_t aliveBefore = alive.size();
  const double before = HeapBytesInUse();
  std::chrono::duration<double, std::milli> cpu{};
  Clock::duration untilResident{};
  double faults = 0.0;
  for (auto _ : state) {
    const double faultsStart = ThreadPageFaults();
    const auto cpuStart = ProcessCpuTime();
    const Clock::time_point start = Clock::now();
    alive.push_back(NewInstanceThroughFirstBlock());
    benchmark::DoNotOptimize(alive.back().get());
    faults += ThreadPageFaults() - faultsStart;
    state.PauseTiming();
    tes::WaitUntilZeroedPagesResident();
    untilResident += Clock::now() - start;
    cpu += ProcessCpuTime() - cpuStart;
    state.ResumeTiming();
  }
  state.counters["instance_MB"] = (HeapBytesInUse() - before) / static_cast<double>(alive.size() - aliveBefore) / 1e6;
  state.counters["cpu_ms"] = benchmark::Counter(cpu.count(), benchmark::Counter::kAvgIterations);
  state.counters["page_faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
  state.counters["until_resident_ms"] = benchmark::Counter(
      std::chrono::duration<double, std::milli>(untilResident).count(), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CreateInstance)->Unit(benchmark::kMillisecond)->Iterations(kInstances);

} // namespace
