#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "dsp/audio_unit.h"
#include "dsp/protocol.h"
#include "framework/resample/cdsp_resampler.h"

namespace tes::dsp {

// Converts a multi-channel block from one rate to another, one band-limited resampler per channel, with a
// pass band up to passbandEdgeHz (the filters' -3 dB point) and the stop band from the lower rate's Nyquist
// frequency. It takes no messages.
class SampleRateConverter final : public IAudioProcessor<double, Protocol<>> {
public:
  static constexpr double kStopBandAttenuationDb = 184.48;

  // host thread: designs the filters. Throws std::invalid_argument for rates the resampler cannot convert.
  // Where the edge is at or above the lower Nyquist frequency the resampler uses its smallest transition band.
  SampleRateConverter(double sourceRate, double targetRate, double passbandEdgeHz, std::size_t channels,
                      int maxInputFrames);
  ~SampleRateConverter() override;
  SampleRateConverter(SampleRateConverter&&) noexcept;
  SampleRateConverter& operator=(SampleRateConverter&&) noexcept;
  SampleRateConverter(const SampleRateConverter&) = delete;
  SampleRateConverter& operator=(const SampleRateConverter&) = delete;

  bool PushMessage(const Message&) noexcept override { return true; }
  void HandleMessage(const Message&) noexcept override {}
  void DrainMessages() noexcept override {}

  // audio thread. Converts the first `frames` samples of each input channel and copies what comes out to the
  // start of the output channel (at most what the channel holds); the rest of the channel keeps its contents.
  void Process(const ProcessContext& context) noexcept override;

  // The latency of channel `channel`'s resampler in input samples.
  int InputLatency(std::size_t channel = 0) const noexcept;

private:
  std::vector<std::unique_ptr<r8b::CDSPResampler>> resamplers; // one per channel, in channel order
};

} // namespace tes::dsp
