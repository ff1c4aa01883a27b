/*
 * Times the look-ahead limiter alone, with its detector and amplifier, on 2048-frame stereo blocks
 * of fixed Gaussian noise at 192 kHz. It reports frames processed and a real-time factor.
 */
#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "dsp/amplifier.h"
#include "dsp/detector.h"
#include "dsp/look_ahead_limiter.h"
#include "dsp/multi_channel_buffer.h"
#include "dsp/process_context.h"

namespace {

using tes::dsp::Amplifier;
using tes::dsp::Detector;
using tes::dsp::LookAheadLimiter;
using tes::dsp::MultiChannelBuffer;

constexpr double kSampleRate = 192000.0;
constexpr std::size_t kChannels = 2;
constexpr std::size_t kBlockFrames = 2048;

// The limiter as the model builds it at 192 kHz: 2 ms smallest attack, about 4 ms look-ahead, with
// settings that keep it limiting: threshold -6 dBFS over a signal peaking near 0 dBFS.
void BM_Limiter(benchmark::State& state) {
  // 384 samples is 2 ms at 192 kHz; 771 is about 4.02 ms.
  constexpr std::size_t kMinAttack = 384;
  constexpr std::size_t kLookahead = 771;
  std::vector<double> gainReduction(kBlockFrames, 1.0);
  const std::pair<std::size_t, std::size_t> attackRange{kMinAttack, kLookahead};
  LookAheadLimiter<double, double> limiter(
      std::make_unique<Detector>(&gainReduction, kMinAttack, attackRange, 0, kChannels, kBlockFrames),
      std::make_unique<Amplifier>(kChannels, kBlockFrames, kSampleRate), kChannels, kBlockFrames, kLookahead);
  // These settings are queued, not applied: DrainMessages in the loop applies them before the
  // first block. At 192 kHz, attack 600 is 3.125 ms, release 19200 is 100 ms and hold 96 is 0.5
  // ms.
  limiter.PushMessage(tes::dsp::SetAttackSamples{600});
  limiter.PushMessage(tes::dsp::SetReleaseSamples{19200});
  limiter.PushMessage(tes::dsp::SetHoldSamples{96});
  limiter.PushMessage(tes::dsp::SetThreshold<double>{0.5});
  limiter.PushMessage(tes::dsp::SetOutputGain<double>{0.9});

  MultiChannelBuffer<double> input(kChannels, kBlockFrames);
  MultiChannelBuffer<double> output(kChannels, kBlockFrames);
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0.0, 0.3);
  for (std::size_t c = 0; c < kChannels; ++c) {
    for (double& sample : input.GetChannel(c)) {
      sample = noise(random);
    }
  }

  // Every iteration processes the same input block into the same output buffer.
  for (auto _ : state) {
    limiter.DrainMessages();
    limiter.Process({kBlockFrames, &input, &output, nullptr});
    benchmark::DoNotOptimize(output.GetChannel(0).data());
    benchmark::ClobberMemory();
  }
  const auto frames = static_cast<double>(state.iterations()) * static_cast<double>(kBlockFrames);
  state.SetItemsProcessed(static_cast<std::int64_t>(frames));
  // kIsRate divides by elapsed time, so this is seconds of audio per second of running; each block
  // is 2048/192000 ≈ 10.7 ms of audio.
  state.counters["realtime_factor"] = benchmark::Counter(frames / kSampleRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Limiter);

} // namespace
