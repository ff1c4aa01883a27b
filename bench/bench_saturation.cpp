// Cost of the model's stereo saturation pass on one oversampled block, per kernel.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "bench/simd_kernels.h"
#include "dsp/vector_math.h"

namespace {

constexpr double kOversampledRate = 192000.0;
constexpr std::size_t kFrames = 2048; // a 512-frame host block at 48 kHz, oversampled 4 times

// Sines that swing past the threshold on both channels, so that most vectors take the dividing path.
void FillLoud(std::vector<double>& left, std::vector<double>& right) {
  for (std::size_t j = 0; j < left.size(); ++j) {
    const double phase = 2.0 * std::numbers::pi * static_cast<double>(j) / kOversampledRate;
    left[j] = 1.6 * std::sin(440.0 * phase);
    right[j] = 1.2 * std::sin(660.0 * phase);
  }
}

void StereoSaturation(benchmark::State& state, orvane::simd::Level level) {
  const orvane::bench::ScopedSimdLevel kernel(state, level);
  const tes::dsp::VectorMath& math = tes::dsp::VectorMathFor(level);
  std::vector<double> left(kFrames), right(kFrames), curve(kFrames);
  FillLoud(left, right);
  // Saturated samples stay at or above the threshold, so every pass over them divides as the first did.
  for (auto _ : state) {
    math.saturateStereo(left.data(), right.data(), curve.data(), kFrames, 0.9, 2.4);
    benchmark::DoNotOptimize(curve.data());
  }
  state.counters["realtime_factor"] =
      benchmark::Counter(kFrames / kOversampledRate, benchmark::Counter::kIsIterationInvariantRate);
}

const bool kRegistered = [] {
  orvane::bench::RegisterPerKernel("BM_StereoSaturation", StereoSaturation);
  return true;
}();

} // namespace
