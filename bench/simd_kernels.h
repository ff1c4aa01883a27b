#pragma once

#include <string>

#include <benchmark/benchmark.h>

#include "framework/resample/simd_level.h"

namespace orvane::bench {

// Resamplers built while this lives use `level` (the benchmark is skipped if the processor lacks it); the
// level before comes back after, so that benchmarks without a kernel in their name keep the default.
class ScopedSimdLevel {
public:
  ScopedSimdLevel(benchmark::State& state, r8b::SimdLevel level) : previous(r8b::ActiveSimdLevel()) {
    if (!r8b::SetActiveSimdLevel(level)) {
      state.SkipWithError((std::string("this processor lacks ") + r8b::SimdLevelName(level)).c_str());
    }
  }
  ~ScopedSimdLevel() { r8b::SetActiveSimdLevel(previous); }
  ScopedSimdLevel(const ScopedSimdLevel&) = delete;
  ScopedSimdLevel& operator=(const ScopedSimdLevel&) = delete;

private:
  r8b::SimdLevel previous;
};

// Registers benchmark(state, level) as "<name>/<kernel>" for every kernel this processor runs.
template <typename Function>
void RegisterPerKernel(const std::string& name, Function benchmark,
                       benchmark::internal::Benchmark* (*configure)(benchmark::internal::Benchmark*) = nullptr) {
  for (const r8b::SimdLevel level : r8b::AvailableSimdLevels()) {
    auto* registered =
        benchmark::RegisterBenchmark((name + "/" + r8b::SimdLevelName(level)).c_str(),
                                     [benchmark, level](benchmark::State& state) { benchmark(state, level); });
    if (configure != nullptr) {
      configure(registered);
    }
  }
}

} // namespace orvane::bench
