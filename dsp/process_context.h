#pragma once

#include <cstddef>

#include "dsp/multi_channel_buffer.h"

namespace tes::dsp {

// What one IAudioProcessor::Process call works on. Built on the caller's stack for each call.
// Invariant: `frames` never exceeds GetNumFrames() of any buffer named here.
struct ProcessContext {
  // Host-rate frames for units at the host rate, oversampled frames inside a limiter model.
  std::size_t frames = 0;
  const IMultiChannelBuffer<double>* input = nullptr;
  // May be the same buffer as `input` for units that allow it.
  IMultiChannelBuffer<double>* output = nullptr;
  // Per-channel, per-frame gain factors; read only by the amplifier, null for every other unit.
  const IMultiChannelBuffer<double>* gain = nullptr;
};

} // namespace tes::dsp
