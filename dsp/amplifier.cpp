/*
 * The limiter's last stage. For each channel it multiplies the delayed input by the gain factors
 * and clips the product to plus or minus the ceiling, then applies the smoothed output gain. When
 * that gain is transparent and the output is large enough, the clipping writes straight into the
 * output. Otherwise it writes into the work buffer, and the Gain copies it to the output.
 */
#include "dsp/amplifier.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <variant>

#include "dsp/param_smoother.h"

namespace tes::dsp {
namespace {} // namespace

Amplifier::Amplifier(std::size_t channels, std::size_t maxFrames, double sampleRate)
    : work(channels, maxFrames), outputGain(std::make_unique<FilteredSmoother<double>>(sampleRate), 1.0, maxFrames),
      vectorMath(&ActiveVectorMath()) {}

// Always false, because this unit takes no queued messages.
bool Amplifier::PushMessage(const Message&) noexcept { return false; }

void Amplifier::HandleMessage(const Message& message) noexcept {
  if (const auto* threshold = std::get_if<SetThreshold<double>>(&message)) {
    // Zero, negative and NaN ceilings leave the previous ceiling in place.
    if (std::isfinite(threshold->value) && threshold->value > 0.0) {
      ceiling = threshold->value;
    }
  } else if (const auto* gain = std::get_if<SetOutputGain<double>>(&message)) {
    if (std::isfinite(gain->value)) {
      // The gain target is set at once rather than queued, because the Gain is never drained.
      outputGain.HandleMessage(SetGain<double>{gain->value});
    }
  }
}

void Amplifier::Process(const ProcessContext& context) noexcept {
  // A block longer than the buffers is cut to them rather than written past the clipped-audio buffer.
  const std::size_t frames =
      std::min({context.frames, work.GetNumFrames(), context.input->GetNumFrames(), context.gain->GetNumFrames()});
  const std::size_t channels =
      std::min({context.input->GetNumChannels(), context.gain->GetNumChannels(), work.GetNumChannels()});
  const double high = ceiling;
  const double low = -ceiling;
  // An output gain resting on 1 would copy the clipped audio unchanged: it goes straight to the output then.
  const bool direct = outputGain.Transparent() && context.output->GetNumChannels() >= channels &&
                      context.output->GetNumFrames() >= frames;
  // The cast gives both branches of the conditional the same interface type.
  IMultiChannelBuffer<double>& clipped = direct ? *context.output : static_cast<IMultiChannelBuffer<double>&>(work);
  for (std::size_t c = 0; c < channels; ++c) {
    const double* in = context.input->GetChannel(c).data();
    const double* gain = context.gain->GetChannel(c).data();
    vectorMath->multiplyClipped(in, gain, clipped.GetChannel(c).data(), frames, low, high);
  }
  if (!direct) {
    // The Gain reads the work buffer, writes the output and has no gain buffer of its own.
    outputGain.Process({frames, &work, context.output, nullptr});
  }
}

} // namespace tes::dsp
