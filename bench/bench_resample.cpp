/*
 * Measures the oversampling round trip at each host rate, once per SIMD kernel the processor runs:
 * a converter up to the oversampled rate and one back down, run on the same stereo block every
 * iteration. A separate benchmark times only building that pair of converters. Registration runs
 * during static initialisation. `RegisterPerKernel` names each case "BM_Converter/<rate>/<kernel>"
 * and binds the rate into a lambda that calls `Converter`.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>

#include "bench/simd_kernels.h"
#include "dsp/multi_channel_buffer.h"
#include "dsp/oversampling.h"
#include "dsp/process_context.h"
#include "dsp/sample_rate_converter.h"

namespace {

constexpr std::size_t kBlock = 512;
constexpr std::size_t kChannels = 2;
constexpr int kHostRates[] = {22050, 32000, 44100, 48000, 88200, 96000, 192000};

// The model's converter pair at one host rate: stereo blocks of 512 host frames up, then back down, with the
// given kernel.
void Converter(benchmark::State& state, double rate, orvane::simd::Level level) {
  using namespace tes::dsp;
  // Declared before the converters so they are built with `level`; it is destroyed last, so the
  // previous level returns only after they are gone.
  const orvane::bench::ScopedSimdLevel kernel(state, level);
  const std::size_t factor = OversamplingFactor(rate);
  const double high = OversampledRate(rate);
  SampleRateConverter up(rate, high, AntiAliasCutoff(rate), kChannels, static_cast<int>(kBlock));
  // The down converter takes the whole oversampled block, so its block size is `factor` times the
  // host block: a factor of 4 gives 2048 frames.
  SampleRateConverter down(high, rate, AntiAliasCutoff(rate), kChannels, static_cast<int>(kBlock * factor));
  MultiChannelBuffer<double> input(kChannels, kBlock);
  MultiChannelBuffer<double> oversampled(kChannels, kBlock * factor);
  MultiChannelBuffer<double> output(kChannels, kBlock);
  // Fixed seed 1, so every rate and kernel processes identical input.
  std::mt19937 random(1);
  std::uniform_real_distribution<double> sample(-1.0, 1.0);
  for (std::size_t c = 0; c < kChannels; ++c) {
    for (double& x : input.GetChannel(c)) {
      x = sample(random);
    }
  }
  // Both contexts are built once and share `oversampled`: each iteration `up` writes it and `down`
  // reads it back into `output`.
  const ProcessContext upContext{kBlock, &input, &oversampled, nullptr};
  const ProcessContext downContext{kBlock * factor, &oversampled, &output, nullptr};
  for (auto _ : state) {
    up.Process(upContext);
    down.Process(downContext);
    benchmark::DoNotOptimize(output.GetChannel(0).data());
  }
  // With an iteration-invariant rate the counter is multiplied by iterations and divided by
  // elapsed time, giving seconds of audio per second of run time; at 48000 Hz one iteration is 512
  // / 48000 ≈ 10.7 ms of audio.
  state.counters["realtime_factor"] =
      benchmark::Counter(static_cast<double>(kBlock) / rate, benchmark::Counter::kIsIterationInvariantRate);
}

// The lambda runs once before `main`; its result exists only to force the registration.
const bool kRegistered = [] {
  for (const int rate : kHostRates) {
    orvane::bench::RegisterPerKernel(
        "BM_Converter/" + std::to_string(rate),
        [rate](benchmark::State& state, orvane::simd::Level level) { Converter(state, rate, level); });
  }
  return true;
}();

// Building the model's four resamplers at one host rate (the filters come from the shared designs after
// the first time).
void BM_ConverterSetUp(benchmark::State& state) {
  using namespace tes::dsp;
  const double rate = static_cast<double>(state.range(0));
  const std::size_t factor = OversamplingFactor(rate);
  for (auto _ : state) {
    SampleRateConverter up(rate, OversampledRate(rate), AntiAliasCutoff(rate), kChannels, static_cast<int>(kBlock));
    SampleRateConverter down(OversampledRate(rate), rate, AntiAliasCutoff(rate), kChannels,
                             static_cast<int>(kBlock * factor));
    benchmark::DoNotOptimize(&up);
    benchmark::DoNotOptimize(&down);
  }
}
// Construction cost is timed at the two rates only, in microseconds.
BENCHMARK(BM_ConverterSetUp)->Arg(22050)->Arg(48000)->Unit(benchmark::kMicrosecond);

} // namespace
