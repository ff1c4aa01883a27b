#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "dsp/audio_unit.h"
#include "dsp/copyable_atomic.h"
#include "dsp/look_ahead_limiter.h"
#include "dsp/multi_channel_buffer.h"
#include "dsp/protocol.h"
#include "dsp/sample_rate_converter.h"
#include "dsp/vector_math.h"

namespace tes::dsp {

// The limiter model: up-samples the stereo input by OversamplingFactor, saturates softly (one gain for both
// channels), limits with a look-ahead limiter at the oversampled rate and down-samples back. For the editor's
// displays it leaves the oversampled input, the oversampled limiter output and the total reduction factor
// of every oversampled frame in three vectors owned by the caller. Its latency is a whole number of host
// samples: the look-ahead is padded so that look-ahead plus the down-sampler's latency lands on the
// down-sampler's decimation phase.
// Limiter settings are queued until the audio thread drains them; the threshold and the saturation amount
// reach the saturation at once (both atomics). Movable, not copyable.
class Halcyon final : public IAudioProcessor<double, LimiterModelProtocol> {
public:
  using StereoSample = std::array<double, 2>;

  // host thread: designs the filters and allocates every buffer for blocks of up to maxBlockFrames host
  // frames. The three vectors belong to the caller, hold at least factor x maxBlockFrames elements and must
  // outlive the model. Throws std::invalid_argument for a rate the converters cannot take (not finite and
  // above 0, or so high that no audio band is left below its Nyquist frequency), a block size of 0 or one too
  // large to convert, no channel, and a missing or short gain-reduction vector. Short scope vectors get only
  // the frames they hold.
  Halcyon(double sampleRate, std::size_t channels, std::size_t maxBlockFrames, std::vector<StereoSample>* preSamples,
          std::vector<StereoSample>* postSamples, std::vector<double>* gainReduction);
  Halcyon(Halcyon&& other) noexcept = default;
  Halcyon& operator=(Halcyon&& other) noexcept = default;
  Halcyon(const Halcyon&) = delete;
  Halcyon& operator=(const Halcyon&) = delete;
  ~Halcyon() override = default;

  // any thread. Timing messages count host-rate samples; the model scales them to its rate.
  bool PushMessage(const Message& message) noexcept override;
  void HandleMessage(const Message& message) noexcept override;
  // audio thread, before each block.
  void DrainMessages() noexcept override;
  // audio thread. Input and output: host-rate buffers of at least two channels; frames <= maxBlockFrames
  // (longer blocks are cut to it). Allocates nothing.
  void Process(const ProcessContext& context) noexcept override;

  // The model's latency in host-rate samples.
  std::size_t Latency() const noexcept { return latency; }
  std::size_t Factor() const noexcept { return factor; }

private:
  void Saturate(std::size_t frames, double threshold, double drive) noexcept;
  void FillScopeVector(std::vector<StereoSample>* target, const IMultiChannelBuffer<double>& source,
                       std::size_t frames) noexcept;

  // All lengths in frames; "oversampled" frames unless said otherwise.
  std::vector<StereoSample>* preSamples;  // owner's: oversampled input (not owned)
  std::vector<StereoSample>* postSamples; // owner's: oversampled limiter output (not owned)
  std::vector<double>* gainReduction;     // owner's: total reduction factor per frame (not owned)
  std::size_t factor;                     // oversampling factor
  std::size_t maxBlockFrames;             // largest host block
  // The up-sampled, then saturated, input: written where the limiter keeps its look-ahead delay.
  IMultiChannelBuffer<double>& Oversampled() noexcept { return limiter.InputSlot(); }
  // The block's saturation curve, after the look-ahead's worth of earlier frames.
  double* Curve() noexcept { return saturationCurve.data() + lookahead; }

  std::vector<double> saturationCurve; // saturation reduction factor per frame, 1 = none: the look-ahead's
                                       // worth of earlier frames, oldest first, then the block's
  MultiChannelBuffer<double> limited;  // the limiter's output
  SampleRateConverter upConverter;     // host rate to oversampled rate
  SampleRateConverter downConverter;   // oversampled rate to host rate
  std::size_t lookahead;               // the limiter's look-ahead
  std::size_t latency;                 // host-rate samples
  LookAheadLimiter<double, double> limiter;
  CopyableAtomic<double> saturationDrive; // 0.1 + 2.3 x saturation amount; 0.1 is off
  CopyableAtomic<double> thresholdCopy;   // the latest threshold, linear
  const VectorMath* vectorMath;           // the block loops, for this processor
};

} // namespace tes::dsp
