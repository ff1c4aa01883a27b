#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/simd_kernels.h"
#include "dsp/oversampling.h"
#include "vst3/orvane_vst3.h"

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
// five feeds, fed blocks from `source`. The blocks are made kBlocksPerDrain at a time, with the drain, while the
// timer is paused: pausing reads the thread's CPU clock, a system call that would otherwise land in every block's
// time.
void RunProcessBlock(benchmark::State& state, BlockSource source) {
  tes::OrvaneVst3 plugin;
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

  std::vector<std::vector<double>> lefts(kBlocksPerDrain, left), rights(kBlocksPerDrain, right);
  std::size_t offset = 0;
  int blocks = 0;
  for (auto _ : state) {
    const int slot = blocks % kBlocksPerDrain;
    if (slot == 0) {
      state.PauseTiming();
      if (blocks != 0) {
        DrainFeeds(plugin);
      }
      for (int b = 0; b < kBlocksPerDrain; ++b) {
        source(lefts[b], rights[b], offset);
        offset += kBlock;
      }
      state.ResumeTiming();
    }
    ++blocks;
    double* block[2] = {lefts[slot].data(), rights[slot].data()};
    plugin.Process(block, 2, block, 2, kBlock, {});
    benchmark::DoNotOptimize(block[0]);
  }
  SetAudioCounters(state);
}

void LoudSines(std::vector<double>& left, std::vector<double>& right, std::size_t offset) {
  FillSine(left, 0.8, 440.0, offset);
  FillSine(right, 0.6, 660.0, offset);
}

// BM_ProcessBlock's left sine throughout, so that the limiter and the saturation work as hard as there; on the
// right its sine for 200 ms, then a tail that falls to 1e-300 within 50 ms and on through the subnormal range
// (below 2.2e-308) to nothing over 300 ms, again and again. Linked over the channels, the limiter takes the
// right channel's tail down with the left channel's gain: the converters, the saturation and the limiter
// all meet subnormal samples, which cost a slow path of their own without flush-to-zero.
struct DecayingTail {
  static constexpr std::size_t kLoudFrames = 9600;
  static constexpr std::size_t kFallFrames = 2400;
  static constexpr std::size_t kSubnormalFrames = 14400;
  static constexpr std::size_t kPeriod = kLoudFrames + kFallFrames + kSubnormalFrames;

  DecayingTail() : envelope(kPeriod, 1.0) {
    const double fall = std::log(1e-300) / static_cast<double>(kFallFrames);
    const double fade = std::log(1e-24) / static_cast<double>(kSubnormalFrames);
    for (std::size_t i = 0; i < kFallFrames; ++i) {
      envelope[kLoudFrames + i] = std::exp(fall * static_cast<double>(i));
    }
    for (std::size_t i = 0; i < kSubnormalFrames; ++i) {
      envelope[kLoudFrames + kFallFrames + i] = 1e-300 * std::exp(fade * static_cast<double>(i));
    }
  }
  std::vector<double> envelope;
};

void LoudSinesWithDecayingTail(std::vector<double>& left, std::vector<double>& right, std::size_t offset) {
  static const DecayingTail tail;
  LoudSines(left, right, offset);
  for (std::size_t i = 0; i < right.size(); ++i) {
    right[i] *= tail.envelope[(offset + i) % DecayingTail::kPeriod];
  }
}

// BM_ProcessBlock with the given kernels.
void ProcessBlock(benchmark::State& state, orvane::simd::Level level) {
  const orvane::bench::ScopedSimdLevel kernel(state, level);
  RunProcessBlock(state, LoudSines);
}

const bool kRegistered = [] {
  orvane::bench::RegisterPerKernel("BM_ProcessBlock", ProcessBlock,
                                   [](benchmark::internal::Benchmark* b) { return b->Unit(benchmark::kMicrosecond); });
  return true;
}();

// Costs what BM_ProcessBlock costs: the binding processes with flush-to-zero and denormals-are-zero.
void BM_ProcessBlockTail(benchmark::State& state) { RunProcessBlock(state, LoudSinesWithDecayingTail); }
BENCHMARK(BM_ProcessBlockTail)->Unit(benchmark::kMicrosecond);

// The feeds' share of BM_ProcessBlock: one block's pushes into five feeds of the plug-in's lengths and rooms,
// as ProcessBlock makes them.
void BM_ProcessBlockFeedPush(benchmark::State& state) {
  const std::size_t n = tes::dsp::OversamplingFactor(kRate) * kBlock;
  const std::size_t room = tes::ScopeFeedRoom(kRate);
  tes::StereoScopeFeed inputScope(tes::ScopeFeedLength(kRate), room, {0.0, 0.0});
  tes::StereoScopeFeed outputScope(tes::ScopeFeedLength(kRate), room, {0.0, 0.0});
  tes::StereoScopeFeed inputMeter(tes::MeterFeedLength(kRate), {0.0, 0.0});
  tes::StereoScopeFeed outputMeter(tes::MeterFeedLength(kRate), {0.0, 0.0});
  tes::MonoScopeFeed gainReduction(tes::ScopeFeedLength(kRate), room, 1.0);
  std::vector<tes::StereoSample> pre(n, {0.5, -0.5}), post(n, {0.25, -0.25});
  std::vector<double> reduction(n, 0.9);
  int blocks = 0;
  for (auto _ : state) {
    tes::StereoScopeFeed::PushToBoth(inputScope, inputMeter, std::span<const tes::StereoSample>(pre));
    tes::StereoScopeFeed::PushToBoth(outputScope, outputMeter, std::span<const tes::StereoSample>(post));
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
