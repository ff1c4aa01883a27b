#pragma once

#include <cstddef>

namespace tes::dsp {

// Runs step(j) for every frame j < frames, in groups of a fixed size that the compiler turns into vector
// code at -O2 (a loop of unknown length stays scalar there). Steps must not depend on one another.
template <typename Step>
inline void ForEachFrame(std::size_t frames, Step&& step) noexcept {
  constexpr std::size_t kGroup = 8;
  std::size_t j = 0;
  for (; j + kGroup <= frames; j += kGroup) {
    for (std::size_t k = 0; k < kGroup; ++k) {
      step(j + k);
    }
  }
  for (; j < frames; ++j) {
    step(j);
  }
}

} // namespace tes::dsp
