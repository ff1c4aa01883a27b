#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/simd/simd_level.h"

namespace tes::dsp {

// The detector's peak hold and release, frame by frame. Its release is a chain from frame to frame, so it is
// built once per instruction set (envelope_step_per_level.cpp): where the processor fuses multiply and add, a
// frame's release is one subtraction and one fused multiply-add. The levels differ in the release's last bit.
struct EnvelopeState {
  std::int32_t counter; // frames the held peak still lasts; -1 before any frame
  double held;          // the held peak ratio
  double next;          // largest ratio met while the current peak is held
  double released;      // the release stage's output
};

// audio thread. out[j] = the output of the peak hold (length frames) and the release (coefficient per frame)
// for the peak ratio ratios[j], never below it; state carries over from block to block. Allocates nothing.
using EnvelopeStep = void (*)(EnvelopeState& state, const double* ratios, double* out, std::size_t frames,
                              std::int32_t length, double coefficient) noexcept;

// The step of an available level (the baseline's for any other).
EnvelopeStep EnvelopeStepFor(orvane::simd::Level level) noexcept;

// The step of each level, from envelope_step_per_level.cpp built for that level.
template <orvane::simd::Level>
EnvelopeStep EnvelopeStepBuiltFor() noexcept;

} // namespace tes::dsp
