#include "dsp/halcyon.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>

#include "dsp/amplifier.h"
#include "dsp/detector.h"
#include "dsp/overloaded.h"
#include "dsp/oversampling.h"

namespace tes::dsp {
namespace {

constexpr double kDriveOff = 0.1;

// The converters take int lengths.
std::size_t CheckedFrames(std::size_t maxFrames, std::size_t factor) {
  if (maxFrames == 0 || maxFrames > static_cast<std::size_t>(std::numeric_limits<int>::max()) / factor) {
    throw std::invalid_argument("block size out of range: " + std::to_string(maxFrames));
  }
  return maxFrames;
}

// Whole oversampled samples covering `milliseconds`, rounded up.
std::size_t SamplesFor(double rate, double milliseconds) {
  return static_cast<std::size_t>(std::ceil(rate * milliseconds / 1000.0));
}

// 4 ms, padded so that look-ahead + the down-sampler's latency leaves factor / 2 + 1 modulo the factor.
std::size_t Lookahead(double oversampledRate, std::size_t factor, std::size_t downLatency) {
  const std::size_t base = SamplesFor(oversampledRate, 4.0);
  const std::size_t remainder = (base + downLatency) % factor;
  return base + 1 + factor / 2 + (remainder > 0 ? factor - remainder : 0);
}

LookAheadLimiter<double, double> MakeLimiter(double oversampledRate, std::size_t channels, std::size_t frames,
                                             std::size_t lookahead, std::vector<double>* gainReduction) {
  const std::size_t minAttack = SamplesFor(oversampledRate, 2.0);
  return LookAheadLimiter<double, double>(
      std::make_unique<Detector>(gainReduction, minAttack, std::pair{minAttack, lookahead}, 0, channels, frames),
      std::make_unique<Amplifier>(channels, frames, oversampledRate), channels, frames, lookahead);
}

// Host-rate samples at the oversampled rate; a length too large to scale stays the largest there is (the
// detector clamps it) instead of wrapping round to a short one.
std::size_t Oversampled(std::size_t samples, std::size_t factor) noexcept {
  constexpr std::size_t kLargest = std::numeric_limits<std::size_t>::max();
  return samples > kLargest / factor ? kLargest : samples * factor;
}

// The limiter's message for a model message of kinds 0 to 5, timing scaled to the oversampled rate.
LimiterProtocol::Message ForLimiter(const LimiterModelProtocol::Message& message, std::size_t factor) noexcept {
  return std::visit(Overloaded{
                        [](const std::monostate&) -> LimiterProtocol::Message { return std::monostate{}; },
                        [factor](const SetAttackSamples& m) -> LimiterProtocol::Message {
                          return SetAttackSamples{Oversampled(m.samples, factor)};
                        },
                        [factor](const SetReleaseSamples& m) -> LimiterProtocol::Message {
                          return SetReleaseSamples{Oversampled(m.samples, factor)};
                        },
                        [factor](const SetHoldSamples& m) -> LimiterProtocol::Message {
                          return SetHoldSamples{Oversampled(m.samples, factor)};
                        },
                        [](const SetThreshold<double>& m) -> LimiterProtocol::Message { return m; },
                        [](const SetOutputGain<double>& m) -> LimiterProtocol::Message { return m; },
                        [](const SaturationAmount&) -> LimiterProtocol::Message { return std::monostate{}; },
                    },
                    message);
}

} // namespace

Halcyon::Halcyon(double sampleRate, std::size_t channels, std::size_t maxFrames, std::vector<StereoSample>* pre,
                 std::vector<StereoSample>* post, std::vector<double>* reduction)
    : preSamples(pre), postSamples(post), gainReduction(reduction), factor(OversamplingFactor(sampleRate)),
      maxBlockFrames(CheckedFrames(maxFrames, factor)), limited(channels, factor * maxFrames),
      upConverter(sampleRate, OversampledRate(sampleRate), AntiAliasCutoff(sampleRate), channels,
                  static_cast<int>(maxFrames)),
      downConverter(OversampledRate(sampleRate), sampleRate, AntiAliasCutoff(sampleRate), channels,
                    static_cast<int>(factor * maxFrames)),
      lookahead(Lookahead(OversampledRate(sampleRate), factor, static_cast<std::size_t>(downConverter.InputLatency()))),
      latency((static_cast<std::size_t>(downConverter.InputLatency()) + lookahead) / factor +
              static_cast<std::size_t>(upConverter.InputLatency())),
      limiter(MakeLimiter(OversampledRate(sampleRate), channels, factor * maxFrames, lookahead, reduction)),
      saturationDrive(kDriveOff), thresholdCopy(1.0), vectorMath(&ActiveVectorMath()) {
  // The delayed curve starts from zeros, as a delay line would.
  saturationCurve.assign(lookahead + factor * maxFrames, 1.0);
  std::fill_n(saturationCurve.begin(), lookahead, 0.0);
}

bool Halcyon::PushMessage(const Message& message) noexcept {
  if (const auto* amount = std::get_if<SaturationAmount>(&message)) {
    HandleMessage(*amount);
    return true;
  }
  const bool taken = limiter.PushMessage(ForLimiter(message, factor));
  if (const auto* threshold = std::get_if<SetThreshold<double>>(&message)) {
    thresholdCopy.exchange(threshold->value);
  }
  return taken;
}

void Halcyon::HandleMessage(const Message& message) noexcept {
  if (const auto* amount = std::get_if<SaturationAmount>(&message)) {
    saturationDrive.exchange(amount->amount * 2.3 + kDriveOff);
    return;
  }
  limiter.HandleMessage(ForLimiter(message, factor));
  if (const auto* threshold = std::get_if<SetThreshold<double>>(&message)) {
    thresholdCopy.exchange(threshold->value);
  }
}

void Halcyon::DrainMessages() noexcept { limiter.DrainMessages(); }

void Halcyon::Saturate(std::size_t frames, double threshold, double drive) noexcept {
  IMultiChannelBuffer<double>& oversampled = Oversampled();
  // The curve keeps the larger reduction of the channels, so both get the same gain.
  if (oversampled.GetNumChannels() == 2) {
    vectorMath->saturateStereo(oversampled.GetChannel(0).data(), oversampled.GetChannel(1).data(), Curve(), frames,
                               threshold, drive);
    return;
  }
  std::fill_n(Curve(), frames, 1.0);
  for (std::size_t c = 0; c < oversampled.GetNumChannels(); ++c) {
    vectorMath->keepLargerReduction(oversampled.GetChannel(c).data(), Curve(), frames, threshold, drive);
  }
  for (std::size_t c = 0; c < oversampled.GetNumChannels(); ++c) {
    vectorMath->divide(oversampled.GetChannel(c).data(), Curve(), frames);
  }
}

void Halcyon::FillScopeVector(std::vector<StereoSample>* target, const IMultiChannelBuffer<double>& source,
                              std::size_t frames) noexcept {
  if (target == nullptr || source.GetNumChannels() == 0) {
    return;
  }
  const double* left = source.GetChannel(0).data();
  const double* right = source.GetChannel(std::min<std::size_t>(1, source.GetNumChannels() - 1)).data();
  static_assert(sizeof(StereoSample) == 2 * sizeof(double));
  vectorMath->interleave(left, right, target->data()->data(), std::min(frames, target->size()));
}

void Halcyon::Process(const ProcessContext& context) noexcept {
  const double threshold = thresholdCopy.load();
  const double drive = saturationDrive.load();
  const std::size_t hostFrames = std::min(context.frames, maxBlockFrames);
  const std::size_t frames = hostFrames * factor;

  IMultiChannelBuffer<double>& oversampled = Oversampled();
  upConverter.Process({hostFrames, context.input, &oversampled, nullptr});
  FillScopeVector(preSamples, oversampled, frames);

  // A threshold of 0 or one that is not finite would turn the audio into NaN: no saturation then.
  if (drive > kDriveOff && std::isfinite(threshold) && threshold > 0.0) {
    Saturate(frames, threshold, drive);
  } else {
    std::fill_n(Curve(), frames, 1.0);
  }

  limiter.Process({frames, &oversampled, &limited, nullptr});
  downConverter.Process({frames, &limited, context.output, nullptr});

  if (gainReduction != nullptr) {
    // The curve look-ahead frames late, as the limiter's output.
    vectorMath->multiply(gainReduction->data(), saturationCurve.data(), std::min(frames, gainReduction->size()));
  }
  // The block's last look-ahead frames of the curve come before the next block's (source and target overlap
  // for a block shorter than the look-ahead; the target lies before).
  if (frames > 0) {
    std::copy_n(saturationCurve.begin() + static_cast<std::ptrdiff_t>(frames), lookahead, saturationCurve.begin());
  }
  FillScopeVector(postSamples, limited, frames);
}

} // namespace tes::dsp
