// Cost of the host-rate units around the limiter: the bypass-style delay and the drive gain.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>

#include "dsp/delay.h"
#include "dsp/gain.h"
#include "dsp/multi_channel_buffer.h"
#include "dsp/param_smoother.h"
#include "dsp/process_context.h"

namespace {

constexpr double kSampleRate = 48000.0;
constexpr std::size_t kChannels = 2;

void ReportRealtimeFactor(benchmark::State& state, std::size_t framesPerIteration) {
  state.counters["realtime_factor"] = benchmark::Counter(static_cast<double>(state.iterations()) *
                                                             static_cast<double>(framesPerIteration) / kSampleRate,
                                                         benchmark::Counter::kIsRate);
}

void FillSignal(tes::dsp::MultiChannelBuffer<double>& buffer) {
  for (std::size_t c = 0; c < buffer.GetNumChannels(); ++c) {
    auto channel = buffer.GetChannel(c);
    for (std::size_t j = 0; j < channel.size(); ++j) {
      channel[j] = (j % 7 == 0 ? 0.5 : -0.25) * static_cast<double>(c + 1);
    }
  }
}

// Arguments: block frames, delay (the maximum is twice the delay). A short delay with long blocks takes the
// sample-by-sample path; a long delay with short blocks the block copies.
void BM_Delay(benchmark::State& state) {
  const auto frames = static_cast<std::size_t>(state.range(0));
  const auto delaySamples = static_cast<std::size_t>(state.range(1));
  tes::dsp::Delay<double> delay(kChannels, delaySamples, 2 * delaySamples);
  tes::dsp::MultiChannelBuffer<double> buffer(kChannels, frames);
  FillSignal(buffer);
  for (auto _ : state) {
    delay.DrainMessages();
    delay.Process({frames, &buffer, &buffer, nullptr});
    benchmark::DoNotOptimize(buffer.GetChannel(0)[0]);
  }
  ReportRealtimeFactor(state, frames);
}
BENCHMARK(BM_Delay)->Args({64, 2048})->Args({512, 2048})->Args({512, 64})->Args({4096, 64});

// A gain that glides all the time (the target changes every block), the smoother's worst case.
void BM_GainGliding(benchmark::State& state) {
  const auto frames = static_cast<std::size_t>(state.range(0));
  tes::dsp::Gain<double> gain(std::make_unique<tes::dsp::FilteredSmoother<double>>(kSampleRate), 1.0, frames);
  tes::dsp::MultiChannelBuffer<double> buffer(kChannels, frames);
  FillSignal(buffer);
  double target = 0.5;
  for (auto _ : state) {
    target = target == 0.5 ? 0.75 : 0.5;
    gain.PushMessage(tes::dsp::SetGain<double>{target});
    gain.DrainMessages();
    gain.Process({frames, &buffer, &buffer, nullptr});
    benchmark::DoNotOptimize(buffer.GetChannel(0)[0]);
  }
  ReportRealtimeFactor(state, frames);
}
BENCHMARK(BM_GainGliding)->Arg(64)->Arg(512);

} // namespace
