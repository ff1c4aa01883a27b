#pragma once

#include <cstddef>

namespace tes::dsp {

// Ring capacity for a delay of at most longestDelay that processes blocks of up to maxFrames: one block
// beyond the delay, so that every block takes the delay line's bulk-copy path instead of going sample by
// sample. The delays given stay the same; only the ring is longer.
constexpr std::size_t DelayRoomFor(std::size_t longestDelay, std::size_t maxFrames) noexcept {
  return longestDelay + maxFrames + 1;
}

} // namespace tes::dsp
