#pragma once

#include <cstddef>

// The complete message vocabulary of the DSP library. Messages are plain values, copied into queues and
// handlers; which unit understands which message is fixed by the protocols in dsp/protocol.h.
namespace tes::dsp {

// Attack length in samples at the receiver's rate.
struct SetAttackSamples {
  std::size_t samples = 0;
};

// Release time in samples: the time the envelope needs to fall to 1 % of the distance.
struct SetReleaseSamples {
  std::size_t samples = 0;
};

// Extra peak-hold length in samples.
struct SetHoldSamples {
  std::size_t samples = 0;
};

// Linear threshold (an amplitude, not decibels).
template <typename T>
struct SetThreshold {
  T value{};
};

// Linear output gain factor.
template <typename T>
struct SetOutputGain {
  T value{};
};

// Saturation amount, 0 to 1.
struct SaturationAmount {
  double amount = 0.0;
};

// Linear gain target.
template <typename T>
struct SetGain {
  T value{};
};

// New delay of every channel.
struct SetDelaySamples {
  std::size_t samples = 0;
};

// New delay of one channel.
struct SetChannelDelaySamples {
  std::size_t channel = 0;
  std::size_t samples = 0;
};

// Zero the delay memory; delays and positions stay.
struct ClearBuffers {};

} // namespace tes::dsp
