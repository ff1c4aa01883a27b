#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tes::control {

// What an oscilloscope shows and how: the vertical range, the channels drawn (in order) and the axis flags.
// The buffer reads it when it decimates, the components when they draw.
struct ScopeView {
  explicit ScopeView(std::size_t channelCount) {
    for (std::size_t c = 0; c < channelCount; ++c) {
      channels.push_back(static_cast<std::uint8_t>(c));
    }
  }

  bool splitChannels = false; // true: channel c gets the c-th of N equal bands from the top
  double yMin = -1.0;         // value at the bottom edge (the top edge when inverted)
  double yMax = 1.0;          // value at the top edge (the bottom edge when inverted)
  std::vector<std::uint8_t> channels;
  bool dbScale = false;  // values on a decibel axis; columns reduced as magnitudes
  bool inverted = false; // yMin at the top, yMax at the bottom
};

// Where the displays put a value on a decibel axis: -120 dB for anything below 0.000001 (silence, zero, NaN
// too), 20 log10 of it otherwise.
inline double ScopeDb(double x) noexcept { return x >= 0.000001 ? 20.0 * std::log10(x) : -120.0; }
inline float ScopeDb(float x) noexcept { return x >= 0.000001f ? 20.f * std::log10(x) : -120.f; }

} // namespace tes::control
