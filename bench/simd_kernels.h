#pragma once

#include <string>

#include <benchmark/benchmark.h>

#include "framework/simd/simd_level.h"

namespace orvane::bench {

// Resamplers built while this lives use `level` (the benchmark is skipped if the processor lacks it); the
// level before comes back after, so that benchmarks without a kernel in their name keep the default.
class ScopedSimdLevel {
public:
  ScopedSimdLevel(benchmark::State& state, orvane::simd::Level level) : previous(orvane::simd::ActiveLevel()) {
    if (!orvane::simd::SetActiveLevel(level)) {
      state.SkipWithError((std::string("this processor lacks ") + orvane::simd::LevelName(level)).c_str());
    }
  }
  ~ScopedSimdLevel() { orvane::simd::SetActiveLevel(previous); }
  ScopedSimdLevel(const ScopedSimdLevel&) = delete;
  ScopedSimdLevel& operator=(const ScopedSimdLevel&) = delete;

private:
  orvane::simd::Level previous;
};

// Registers benchmark(state, level) as "<name>/<kernel>" for every kernel this processor runs.
template <typename Function>
void RegisterPerKernel(const std::string& name, Function benchmark,
                       benchmark::internal::Benchmark* (*configure)(benchmark::internal::Benchmark*) = nullptr) {
  for (const orvane::simd::Level level : orvane::simd::AvailableLevels()) {
    auto* registered =
        benchmark::RegisterBenchmark((name + "/" + orvane::simd::LevelName(level)).c_str(),
                                     [benchmark, level](benchmark::State& state) { benchmark(state, level); });
    if (configure != nullptr) {
      configure(registered);
    }
  }
}

} // namespace orvane::bench
