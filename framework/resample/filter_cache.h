#pragma once

#include <memory>
#include <vector>

#include "framework/resample/fft_polyphase_stage.h"
#include "framework/resample/hybrid_polyphase_stage.h"

namespace r8b::detail {

// A resampler's filters: designing them is most of the cost of building a resampler (milliseconds for the
// sharp ones), so each set is designed once per set of arguments and shared, read-only, by every resampler
// that asks for it.
struct ResamplerFilters {
  std::vector<std::vector<double>> stages;                     // stages[s] runs at the lower rate x 2^(s + 1)
  std::shared_ptr<const FftPolyphaseStage::Filter> longFilter; // stage 0 through the FFT; null when direct
  // Stage 0 as a direct block and FFT partitions, for kernels that run it faster so; null when too short or
  // too long.
  std::shared_ptr<const HybridPolyphaseStage::Filter> hybridFilter;
};

// Any thread but the audio one (may design, allocate and wait for another thread's design of the same set).
// `factor`: 2, 4 or 8; `sharpEdge`: the first stage's -3 dB point in fractions of its rate (its stop band
// starts at 0.25, the lower rate's Nyquist frequency). The latest few sets stay cached after their
// resamplers are gone, so building again costs little.
std::shared_ptr<const ResamplerFilters> SharedFilters(int factor, bool upsampling, double sharpEdge,
                                                      double attenuationDb);

} // namespace r8b::detail
