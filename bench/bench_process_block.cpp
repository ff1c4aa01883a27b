#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include <benchmark/benchmark.h>

#include "dsp/oversampling.h"
#include "plugin/orvane.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
// The editor drains its feeds about every 16 ms; draining every 8 blocks (85 ms) keeps the queues from
// filling, so that every push does the work of a real one.
constexpr int kBlocksPerDrain = 8;

void FillSine(std::vector<double>& channel, double amplitude, double frequency, std::size_t offset) {
  for (std::size_t i = 0; i < channel.size(); ++i) {
    channel[i] = amplitude * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(offset + i) / kRate);
  }
}

template <typename Feed>
void DrainAll(Feed& feed) {
  feed.Drain(feed.HistorySize(), 1);
}

void DrainFeeds(tes::Orvane& plugin) {
  DrainAll(plugin.InputScopeFeed());
  DrainAll(plugin.OutputScopeFeed());
  DrainAll(plugin.InputMeterFeed());
  DrainAll(plugin.OutputMeterFeed());
  DrainAll(plugin.GainReductionFeed());
}

void SetAudioCounters(benchmark::State& state) {
  state.counters["realtime_factor"] = benchmark::Counter(kBlock / kRate, benchmark::Counter::kIsIterationInvariantRate);
}

// Fills one block of both channels, starting at the stream's sample `offset`.
using BlockSource = void (*)(std::vector<double>& left, std::vector<double>& right, std::size_t offset);

// The whole audio path through the VST3 binding's process call: drive, saturation, limiting, resampling and the
// five feeds, fed blocks from `source`.
void RunProcessBlock(benchmark::State& state, BlockSource source) {
  tes::Orvane plugin;
  plugin.Initialize();
  plugin.SetupProcessing(kRate, kBlock);
  plugin.SetActive(true);
  plugin.SetProcessing(true);
  const iplug::ParamChange changes[] = {
      {tes::kParamSaturate, 1.0},
      {tes::kParamDrive, plugin.ParamAt(tes::kParamDrive)->ToNormalized(6.0)},
  };
  std::vector<double> left(kBlock), right(kBlock);
  double* io[2] = {left.data(), right.data()};
  plugin.Process(io, 2, io, 2, kBlock, changes);

  std::size_t offset = 0;
  int blocks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    source(left, right, offset);
    offset += kBlock;
    if (++blocks % kBlocksPerDrain == 0) {
      DrainFeeds(plugin);
    }
    state.ResumeTiming();
    plugin.Process(io, 2, io, 2, kBlock, {});
    benchmark::DoNotOptimize(left.data());
  }
  SetAudioCounters(state);
}

void LoudSines(std::vector<double>& left, std::vector<double>& right, std::size_t offset) {
  FillSine(left, 0.8, 440.0, offset);
  FillSine(right, 0.6, 660.0, offset);
}

// Loud audio that ends in a long decaying tail, again and again: 50 ms of the sines of BM_ProcessBlock, then
// 450 ms in which they fall exponentially from their level to 1e-320, deep in the subnormal range. The
// plug-in's filters, resamplers and detector follow the tail down; without flush-to-zero the processor takes
// its slow path on every subnormal operand and result.
struct DecayingTail {
  static constexpr std::size_t kLoudFrames = 2400;
  static constexpr std::size_t kTailFrames = 21600;
  static constexpr std::size_t kPeriod = kLoudFrames + kTailFrames;

  DecayingTail() : envelope(kPeriod, 1.0) {
    const double step = std::log(1e-320) / static_cast<double>(kTailFrames);
    for (std::size_t i = kLoudFrames; i < kPeriod; ++i) {
      envelope[i] = std::exp(step * static_cast<double>(i - kLoudFrames));
    }
  }
  std::vector<double> envelope;
};

void LoudSinesWithDecayingTails(std::vector<double>& left, std::vector<double>& right, std::size_t offset) {
  static const DecayingTail tail;
  LoudSines(left, right, offset);
  for (std::size_t i = 0; i < left.size(); ++i) {
    const double gain = tail.envelope[(offset + i) % DecayingTail::kPeriod];
    left[i] *= gain;
    right[i] *= gain;
  }
}

void BM_ProcessBlock(benchmark::State& state) { RunProcessBlock(state, LoudSines); }
BENCHMARK(BM_ProcessBlock)->Unit(benchmark::kMicrosecond);

// Costs what BM_ProcessBlock costs: the binding processes with flush-to-zero and denormals-are-zero.
void BM_ProcessBlockTail(benchmark::State& state) { RunProcessBlock(state, LoudSinesWithDecayingTails); }
BENCHMARK(BM_ProcessBlockTail)->Unit(benchmark::kMicrosecond);

// The feeds' share of BM_ProcessBlock: one block's pushes into five feeds of the plug-in's lengths, as
// ProcessBlock makes them.
void BM_ProcessBlockFeedPush(benchmark::State& state) {
  const std::size_t n = tes::dsp::OversamplingFactor(kRate) * kBlock;
  tes::StereoScopeFeed inputScope(tes::ScopeFeedLength(kRate), {0.0, 0.0});
  tes::StereoScopeFeed outputScope(tes::ScopeFeedLength(kRate), {0.0, 0.0});
  tes::StereoScopeFeed inputMeter(tes::MeterFeedLength(kRate), {0.0, 0.0});
  tes::StereoScopeFeed outputMeter(tes::MeterFeedLength(kRate), {0.0, 0.0});
  tes::MonoScopeFeed gainReduction(tes::ScopeFeedLength(kRate), 1.0);
  std::vector<tes::StereoSample> pre(n, {0.5, -0.5}), post(n, {0.25, -0.25});
  std::vector<double> reduction(n, 0.9);
  int blocks = 0;
  for (auto _ : state) {
    inputScope.Push(std::span<const tes::StereoSample>(pre));
    inputMeter.Push(std::span<const tes::StereoSample>(pre));
    outputScope.Push(std::span<const tes::StereoSample>(post));
    outputMeter.Push(std::span<const tes::StereoSample>(post));
    gainReduction.Push(std::span<const double>(reduction));
    if (++blocks % kBlocksPerDrain == 0) {
      state.PauseTiming();
      DrainAll(inputScope);
      DrainAll(outputScope);
      DrainAll(inputMeter);
      DrainAll(outputMeter);
      DrainAll(gainReduction);
      state.ResumeTiming();
    }
  }
  SetAudioCounters(state);
}
BENCHMARK(BM_ProcessBlockFeedPush)->Unit(benchmark::kMicrosecond);

} // namespace
