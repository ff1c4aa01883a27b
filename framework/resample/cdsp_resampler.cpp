/*
 * Resamples by 1, 2, 4 or 8, up or down, through a chain of two-to-one stages. The constructor
 * checks its arguments, gets filter designs from detail::SharedFilters and builds doublers or
 * halvers. Stage 0, next to the lower rate, may instead be a long or a hybrid stage. It also works
 * out the latency in input samples. process pushes one block through the chain and answers a
 * pointer into internal storage that stays valid until the next call; clear returns every stage to
 * silence.
 */
#include "framework/resample/cdsp_resampler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "framework/resample/filter_cache.h"
#include "framework/resample/kernels.h"

namespace r8b {
namespace {

constexpr double kMaxAttenuationDb = 250.0;

// %.17g prints enough digits to read back as the same double, so messages show the exact argument.
std::string Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

void RequireRate(const char* which, double rate) {
  if (!std::isfinite(rate) || rate <= 0.0) {
    throw std::invalid_argument(std::string(which) + " rate must be finite and above 0, got " + Number(rate));
  }
}

// 1, 2, 4 or 8 when `high` is that multiple of `low`, else 0.
int IntegerFactor(double low, double high) noexcept {
  // The tolerance is relative to the higher rate: 44100 and 88200 give 2, while 44100 and 88199
  // miss by 1 and give 0.
  for (const int f : {1, 2, 4, 8}) {
    if (std::abs(high - low * f) <= high * 1e-12) {
      return f;
    }
  }
  return 0;
}

int Log2(int factor) noexcept { return factor == 8 ? 3 : factor == 4 ? 2 : factor == 2 ? 1 : 0; }

} // namespace

CDSPResampler::CDSPResampler(double sourceRate, double targetRate, int maxLength, double transitionBandPercent,
                             double stopBandAttenuationDb, PhaseResponse)
    : padding(0, 1) {
  RequireRate("source", sourceRate);
  RequireRate("target", targetRate);
  upsampling = targetRate >= sourceRate;
  const double low = std::min(sourceRate, targetRate);
  factor = IntegerFactor(low, std::max(sourceRate, targetRate));
  if (factor == 0) {
    throw std::invalid_argument("unsupported resampling ratio " + Number(targetRate) + " / " + Number(sourceRate) +
                                ": only 1, 2, 4 and 8, up or down");
  }
  if (maxLength < 1) {
    throw std::invalid_argument("largest input length must be at least 1, got " + std::to_string(maxLength));
  }
  // A negative band passes this check and is replaced by kMinTransitionBandPercent below.
  if (!std::isfinite(transitionBandPercent) || transitionBandPercent >= 100.0) {
    throw std::invalid_argument("transition band must be finite and below 100 %, got " + Number(transitionBandPercent));
  }
  if (!std::isfinite(stopBandAttenuationDb) || stopBandAttenuationDb <= 0.0 ||
      stopBandAttenuationDb > kMaxAttenuationDb) {
    throw std::invalid_argument("stop-band attenuation must be above 0 and at most 250 dB, got " +
                                Number(stopBandAttenuationDb));
  }
  maxInputLength = maxLength;
  const int stages = Log2(factor);
  // Factor 1 needs only a buffer for process to copy into.
  if (stages == 0) {
    result.assign(static_cast<std::size_t>(maxLength), 0.0);
    return;
  }
  const detail::Kernels& kernels = detail::ActiveKernels();
  // The lower rate's edges; the first stage runs at twice the lower rate.
  const double band = std::max(transitionBandPercent, kMinTransitionBandPercent) / 100.0;
  const double nyquist = low / 2.0;
  // The passband edge as a fraction of twice the lower rate: low 48000 with an effective band of 2
  // % gives 24000 × 0.98 / 96000 = 0.245.
  const double sharpEdge = nyquist * (1.0 - band) / (low * 2.0);
  filters = detail::SharedFilters(factor, upsampling, sharpEdge, stopBandAttenuationDb);
  const std::vector<std::vector<double>>& designed = filters->stages;
  // A long filter is checked first in the loops below, so it wins over the hybrid stage.
  const bool useHybrid = filters->hybridFilter && kernels.hybridSharpBranchTaps > 0 &&
                         designed[0].size() / 2 >= static_cast<std::size_t>(kernels.hybridSharpBranchTaps);
  if (upsampling) {
    doublers.reserve(static_cast<std::size_t>(stages));
    int length = maxLength;
    long long delay = 0; // in output samples
    for (int s = 0; s < stages; ++s) {
      if (s == 0 && filters->longFilter) {
        longSharpStage.emplace(filters->longFilter, kernels, length);
        delay = longSharpStage->Delay();
      } else if (s == 0 && useHybrid) {
        hybridSharpStage.emplace(filters->hybridFilter, kernels, length);
        delay = hybridSharpStage->Delay();
      } else {
        doublers.emplace_back(designed[static_cast<std::size_t>(s)], kernels, length);
        // Each stage runs at twice its predecessor's rate, so the delay so far doubles before this
        // stage's own is added: delays 10 and 7 at factor 4 give 27 output samples.
        delay = delay * 2 + doublers.back().Delay();
      }
      length *= 2;
    }
    // Rounded up to whole input samples: 27 at factor 4 gives latency 7 and outputDelay 7 × 4 − 27
    // = 1.
    latency = static_cast<int>((delay + factor - 1) / factor);
    // The last stage writes behind the few samples that pad its delay to whole input samples.
    outputDelay = static_cast<int>(static_cast<long long>(latency) * factor - delay);
    result.assign(static_cast<std::size_t>(outputDelay) +
                      static_cast<std::size_t>(maxLength) * static_cast<std::size_t>(factor) +
                      2 * std::size_t{detail::kMaxFirTile},
                  0.0);
  } else {
    halvers.reserve(static_cast<std::size_t>(stages));
    // 0 for factor 2, 3 for factor 4 and 5 for factor 8, so the first stage's input delay, factor
    // − 1 − phase, is 1, 0 and 2.
    const int phase = (factor / 2 + 1) % factor;
    int length = maxLength + factor; // the input delay and an odd input held back add a little
    long long delay = 0;             // in input samples
    // Built from the input side down: s = stages − 1 runs first on the input and s = 0 last.
    for (int s = stages - 1; s >= 0; --s) {
      // The input delay that puts the decimation on its phase goes to the first stage.
      const int inputDelay = s == stages - 1 ? factor - 1 - phase : 0;
      if (s == 0 && filters->longFilter) {
        longSharpStage.emplace(filters->longFilter, kernels, length);
        // Each sample at stage s stands for 2^(stages−1−s) input samples: with 3 stages, a delay
        // of 5 at s = 0 adds 20.
        delay += static_cast<long long>(longSharpStage->Delay()) << (stages - 1 - s);
        // inputDelay is nonzero here only when stage 0 is also the first stage (factor 2); these
        // stage constructors get none, so padding carries it.
        padding = detail::SampleDelay(inputDelay, maxLength);
      } else if (s == 0 && useHybrid) {
        hybridSharpStage.emplace(filters->hybridFilter, kernels, length);
        delay += static_cast<long long>(hybridSharpStage->Delay()) << (stages - 1 - s);
        padding = detail::SampleDelay(inputDelay, maxLength);
      } else {
        halvers.emplace_back(designed[static_cast<std::size_t>(s)], kernels, length, inputDelay);
        delay += static_cast<long long>(halvers.back().Delay()) << (stages - 1 - s);
      }
      // Halving plus one for a held-back odd sample: a largest input of 104 allows 53 at the next
      // stage.
      length = length / 2 + 1;
    }
    latency = static_cast<int>(delay);
  }
}

CDSPResampler::~CDSPResampler() = default;

int CDSPResampler::process(const double* input, int length, double*& output) noexcept {
  // Longer inputs are cut to the size the buffers were built for; a negative length becomes 0.
  length = std::clamp(length, 0, maxInputLength);
  if (factor == 1) {
    std::memcpy(result.data(), input, sizeof(double) * static_cast<std::size_t>(length));
    output = result.data();
    return length;
  }
  if (upsampling) {
    const double* samples = input;
    int count = length;
    if (longSharpStage) {
      samples = longSharpStage->Process(samples, count, count);
    }
    // The previous call's last outputDelay samples come first; the stages write behind them.
    std::memmove(result.data(), result.data() + lastCount, sizeof(double) * static_cast<std::size_t>(outputDelay));
    double* end = result.data() + outputDelay;
    if (hybridSharpStage) {
      // Each stage writes straight into the next stage's input slot and the last behind the
      // held-back samples, so no copy is needed between stages.
      double* destination = doublers.empty() ? end : doublers.front().InputSlot();
      hybridSharpStage->Process(samples, count, destination);
      samples = destination;
      count *= 2;
    }
    for (std::size_t i = 0; i < doublers.size(); ++i) {
      double* destination = i + 1 < doublers.size() ? doublers[i + 1].InputSlot() : end;
      doublers[i].Process(samples, count, destination);
      samples = destination;
      count *= 2;
    }
    // Only output left elsewhere, such as a long stage's with no doubler after it, is copied
    // there.
    if (samples != end) {
      std::memcpy(end, samples, sizeof(double) * static_cast<std::size_t>(count));
    }
    lastCount = count;
    output = result.data();
    return count;
  }
  // Order is padding, halvers in build order, then the hybrid and long stages, each taking the
  // previous stage's count.
  const double* samples = padding.Process(input, length);
  int count = length;
  for (detail::HalvingStage& stage : halvers) {
    count = stage.Process(samples, count, samples);
  }
  if (hybridSharpStage) {
    count = hybridSharpStage->Process(samples, count, samples);
  }
  if (longSharpStage) {
    samples = longSharpStage->Process(samples, count, count);
  }
  // Our own buffer: valid, and the caller's to read, until the next call.
  output = const_cast<double*>(samples);
  return count;
}

int CDSPResampler::getInLenBeforeOutPos(int outputPosition) const noexcept {
  const int position = std::max(outputPosition, 0);
  // Up at factor 4 with latency 7, position 10 needs 7 + (10 + 3) / 4 = 10 input samples; down, it
  // needs latency + 40.
  return upsampling ? latency + (position + factor - 1) / factor : latency + position * factor;
}

void CDSPResampler::clear() noexcept {
  if (longSharpStage) {
    longSharpStage->Clear();
  }
  if (hybridSharpStage) {
    hybridSharpStage->Clear();
  }
  for (detail::DoublingStage& stage : doublers) {
    stage.Clear();
  }
  for (detail::HalvingStage& stage : halvers) {
    stage.Clear();
  }
  padding.Clear();
  // Zeros here and lastCount 0 make the next upsampling call start from held-back silence.
  std::fill(result.begin(), result.end(), 0.0);
  lastCount = 0;
}

} // namespace r8b
