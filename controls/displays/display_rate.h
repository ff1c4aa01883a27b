#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace tes::control {

// The displays count time in samples of their feed's oversampled rate. A rate that is not finite and above 0
// would divide by zero or overflow those counts: setters refuse it, and a constructor given one starts at this
// stand-in until the editor sets the real rate.
inline constexpr double kStandInDisplayRate = 192000.0;

constexpr bool IsUsableRate(double rate) noexcept {
  return rate > 0.0 && rate <= std::numeric_limits<double>::max(); // false for NaN too
}

// A sample count held in a double, as a whole count: truncated, negative or NaN as 0, too large saturated.
inline std::uint64_t TruncatedCount(double samples) noexcept {
  constexpr double kLargest = 18446744073709549568.0; // the largest double below 2^64
  if (!(samples > 0.0)) {
    return 0;
  }
  return samples >= kLargest ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(samples);
}

} // namespace tes::control
