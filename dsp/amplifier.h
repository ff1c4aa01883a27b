#pragma once

#include <cstddef>

#include "dsp/audio_unit.h"
#include "dsp/gain.h"
#include "dsp/multi_channel_buffer.h"
#include "dsp/protocol.h"
#include "dsp/vector_math.h"

namespace tes::dsp {

// The output stage of the look-ahead limiter: multiplies the delayed audio by the detector's gain factors,
// clips the product at +-ceiling (a safety net: with settled detector timing it has nothing to cut) and
// applies the smoothed output gain. Settings arrive only through HandleMessage, from the limiter's drain.
class Amplifier final : public IAudioProcessor<double, LimiterProtocol> {
public:
  // Allocates every buffer for blocks of up to maxFrames; the output gain glides at sampleRate.
  Amplifier(std::size_t channels, std::size_t maxFrames, double sampleRate);

  // Messages reach the amplifier only through its limiter's HandleMessage.
  bool PushMessage(const Message& message) noexcept override;
  void DrainMessages() noexcept override {}

  // audio thread. 4 threshold: the clipping ceiling; 5 output gain: restarts the glide at once.
  // Values that are not finite (and ceilings not above 0) are ignored: they would turn the output into
  // NaN or let it through unclipped.
  void HandleMessage(const Message& message) noexcept override;

  // audio thread. Reads context.gain (same channel and frame layout as the input); the output needs as
  // many channels as the input. Works on at most maxFrames frames. Allocates nothing.
  void Process(const ProcessContext& context) noexcept override;

private:
  double ceiling = 1.0;            // clipping level, linear
  MultiChannelBuffer<double> work; // the clipped audio before the output gain
  Gain<double> outputGain;         // smoothed output gain, its target set directly (never drained)
  const VectorMath* vectorMath;    // the clipping loop, for this processor
};

} // namespace tes::dsp
