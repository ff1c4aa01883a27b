#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "framework/resample/doubling_stage.h"
#include "framework/resample/fft_polyphase_stage.h"
#include "framework/resample/filter_cache.h"
#include "framework/resample/halving_stage.h"
#include "framework/resample/hybrid_polyphase_stage.h"
#include "framework/resample/sample_delay.h"

namespace r8b {

enum class PhaseResponse { Linear };

// Band-limited resampling by 1, 2, 4 or 8, up or down, with linear-phase FIR filters (Kaiser-windowed sinc)
// designed at construction: one sharp stage next to the lower rate (through the FFT when it is long), then
// half-band stages. The transition band is a percentage of the lower rate's Nyquist frequency below it: the
// response is flat (ripple far below 0.001 dB) up to 0.9 x the band's lower end, at most 3 dB down at that end,
// and attenuates by the given stop-band attenuation from the Nyquist frequency on.
//
// The output is a fixed-delay stream, so the same input gives the same output whatever the split into calls:
// - up by F: F outputs per input; input i is at output F * (i + latency);
// - down by F: one output per F inputs, output m coming out once input F * m + F - 1 has gone in; output m is
//   the band-limited input at input position F * m + (F / 2 + 1) mod F - latency. That decimation phase fits the
//   limiter model, which pads its look-ahead so that look-ahead + latency leaves F / 2 + 1 modulo F: the
//   chain's delay is then a whole number of host samples;
// - equal rates: the input, undelayed.
// Here latency = getInLenBeforeOutPos(0). The filters start from silence, so the first outputs are the tail
// of their response to the silence before the first input: zeros.
class CDSPResampler {
public:
  // Throws std::invalid_argument naming the bad value: ratio not in {1,2,4,8} up or down, a rate not finite
  // and > 0, maxInputLength < 1, a transition band that is not finite or not below 100 %, an attenuation
  // outside (0, 250] dB. A transition band below 1 % (0 or less included) is raised to 1 %.
  // host thread: designs the filters and sizes every buffer.
  CDSPResampler(double sourceRate, double targetRate, int maxInputLength, double transitionBandPercent,
                double stopBandAttenuationDb, PhaseResponse phase);
  ~CDSPResampler();
  CDSPResampler(const CDSPResampler&) = delete;
  CDSPResampler& operator=(const CDSPResampler&) = delete;

  // audio thread: never allocates. Returns the number of output samples; `output` points at them until the
  // next call. `length` <= maxInputLength (longer input is cut to it).
  int process(const double* input, int length, double*& output) noexcept;

  // Input samples that must go in before output sample `outputPosition` comes out: for position 0 the
  // resampler's latency in input samples (see above), plus the inputs that later positions cover.
  int getInLenBeforeOutPos(int outputPosition) const noexcept;

  // Back to the freshly constructed state.
  void clear() noexcept;

  static constexpr double kMinTransitionBandPercent = 1.0;

private:
  int factor = 1;
  bool upsampling = true;
  int maxInputLength = 1;
  int latency = 0;
  std::shared_ptr<const detail::ResamplerFilters> filters;      // shared with every resampler of the same design
  std::optional<detail::FftPolyphaseStage> longSharpStage;      // replaces the direct sharp stage when long
  std::optional<detail::HybridPolyphaseStage> hybridSharpStage; // or partly through the FFT, for some kernels
  std::vector<detail::DoublingStage> doublers;                  // up: host-side stage first
  std::vector<detail::HalvingStage> halvers;                    // down: highest rate first
  detail::SampleDelay padding;                                  // down, before a first stage through the FFT
  int outputDelay = 0;                                          // up: samples that pad the delay to whole inputs
  int lastCount = 0;                                            // up: outputs of the last call
  std::vector<double> result;                                   // up: the padding samples, then the outputs
};

} // namespace r8b
