/*
 * Converts audio between two rates with one linear-phase resampler per channel, its transition
 * band derived at construction from the pass-band edge and the lower rate. Process feeds each
 * channel's first `frames` input samples through its resampler and copies the result to the start
 * of the output channel.
 */
#include "dsp/sample_rate_converter.h"

#include <algorithm>

namespace tes::dsp {

SampleRateConverter::SampleRateConverter(double sourceRate, double targetRate, double passbandEdgeHz,
                                         std::size_t channels, int maxInputFrames) {
  const double lowerRate = std::min(sourceRate, targetRate);
  // The gap between the edge and the lower Nyquist frequency, as a percentage of that frequency:
  // an edge of 20500 Hz with a lower rate of 44100 Hz gives (1 - 41000 / 44100) x 100, about 7.03.
  const double transitionBandPercent = (1.0 - (passbandEdgeHz + passbandEdgeHz) / lowerRate) * 100.0;
  resamplers.reserve(channels);
  for (std::size_t c = 0; c < channels; ++c) {
    resamplers.push_back(std::make_unique<r8b::CDSPResampler>(sourceRate, targetRate, maxInputFrames,
                                                              transitionBandPercent, kStopBandAttenuationDb,
                                                              r8b::PhaseResponse::Linear));
  }
}

SampleRateConverter::~SampleRateConverter() = default;
SampleRateConverter::SampleRateConverter(SampleRateConverter&&) noexcept = default;
SampleRateConverter& SampleRateConverter::operator=(SampleRateConverter&&) noexcept = default;

void SampleRateConverter::Process(const ProcessContext& context) noexcept {
  const std::size_t channels = std::min(context.input->GetNumChannels(), resamplers.size());
  // Only channels that the input, the resamplers and the output all have are converted.
  for (std::size_t c = 0; c < channels && c < context.output->GetNumChannels(); ++c) {
    double* converted = nullptr;
    const int count =
        resamplers[c]->process(context.input->GetChannel(c).data(), static_cast<int>(context.frames), converted);
    // A count of zero leaves the output channel as it was.
    if (count > 0) {
      const ChannelSpan<double> out = context.output->GetChannel(c);
      std::copy_n(converted, std::min(static_cast<std::size_t>(count), out.size()), out.begin());
    }
  }
}

int SampleRateConverter::InputLatency(std::size_t channel) const noexcept {
  return channel < resamplers.size() ? resamplers[channel]->getInLenBeforeOutPos(0) : 0;
}

} // namespace tes::dsp
