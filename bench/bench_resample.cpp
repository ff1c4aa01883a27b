#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "dsp/multi_channel_buffer.h"
#include "dsp/oversampling.h"
#include "dsp/process_context.h"
#include "dsp/sample_rate_converter.h"

namespace {

constexpr std::size_t kBlock = 512;
constexpr std::size_t kChannels = 2;

// The model's converter pair at one host rate: stereo blocks of 512 host frames up, then back down.
void BM_Converter(benchmark::State& state) {
  using namespace tes::dsp;
  const double rate = static_cast<double>(state.range(0));
  const std::size_t factor = OversamplingFactor(rate);
  const double high = OversampledRate(rate);
  SampleRateConverter up(rate, high, AntiAliasCutoff(rate), kChannels, static_cast<int>(kBlock));
  SampleRateConverter down(high, rate, AntiAliasCutoff(rate), kChannels, static_cast<int>(kBlock * factor));
  MultiChannelBuffer<double> input(kChannels, kBlock);
  MultiChannelBuffer<double> oversampled(kChannels, kBlock * factor);
  MultiChannelBuffer<double> output(kChannels, kBlock);
  std::mt19937 random(1);
  std::uniform_real_distribution<double> sample(-1.0, 1.0);
  for (std::size_t c = 0; c < kChannels; ++c) {
    for (double& x : input.GetChannel(c)) {
      x = sample(random);
    }
  }
  const ProcessContext upContext{kBlock, &input, &oversampled, nullptr};
  const ProcessContext downContext{kBlock * factor, &oversampled, &output, nullptr};
  for (auto _ : state) {
    up.Process(upContext);
    down.Process(downContext);
    benchmark::DoNotOptimize(output.GetChannel(0).data());
  }
  state.counters["realtime_factor"] =
      benchmark::Counter(static_cast<double>(kBlock) / rate, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_Converter)->Arg(22050)->Arg(32000)->Arg(44100)->Arg(48000)->Arg(88200)->Arg(96000)->Arg(192000);

} // namespace
