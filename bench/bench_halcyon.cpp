#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "dsp/halcyon.h"
#include "dsp/oversampling.h"

namespace {

constexpr std::size_t kBlock = 512;

// The whole model, stereo, blocks of 512 host frames, limiting hard with saturation on.
void BM_Halcyon(benchmark::State& state) {
  using namespace tes::dsp;
  const double rate = static_cast<double>(state.range(0));
  const std::size_t oversampled = OversamplingFactor(rate) * kBlock;
  std::vector<Halcyon::StereoSample> pre(oversampled);
  std::vector<Halcyon::StereoSample> post(oversampled);
  std::vector<double> reduction(oversampled, 1.0);
  Halcyon model(rate, 2, kBlock, &pre, &post, &reduction);
  model.PushMessage(SetThreshold<double>{0.5});
  model.PushMessage(SaturationAmount{0.5});
  MultiChannelBuffer<double> input(2, kBlock);
  MultiChannelBuffer<double> output(2, kBlock);
  std::mt19937 random(1);
  std::uniform_real_distribution<double> sample(-4.0, 4.0);
  for (std::size_t c = 0; c < 2; ++c) {
    for (double& x : input.GetChannel(c)) {
      x = sample(random);
    }
  }
  for (auto _ : state) {
    model.DrainMessages();
    model.Process({kBlock, &input, &output, nullptr});
    benchmark::DoNotOptimize(output.GetChannel(0).data());
  }
  state.counters["realtime_factor"] =
      benchmark::Counter(static_cast<double>(kBlock) / rate, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_Halcyon)->Arg(44100)->Arg(48000)->Arg(96000);

// Building the model for a host rate and 512-frame blocks, as the plug-in's reset does (the filter designs
// come from the shared cache after the first time): BM_CreateInstance without the display feeds.
void BM_CreateModel(benchmark::State& state) {
  using namespace tes::dsp;
  const double rate = static_cast<double>(state.range(0));
  const std::size_t oversampled = OversamplingFactor(rate) * kBlock;
  std::vector<Halcyon::StereoSample> pre(oversampled);
  std::vector<Halcyon::StereoSample> post(oversampled);
  std::vector<double> reduction(oversampled, 1.0);
  for (auto _ : state) {
    Halcyon model(rate, 2, kBlock, &pre, &post, &reduction);
    benchmark::DoNotOptimize(&model);
  }
}
BENCHMARK(BM_CreateModel)->Arg(22050)->Arg(48000)->Unit(benchmark::kMicrosecond);

} // namespace
