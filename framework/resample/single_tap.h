#pragma once

#include <vector>

namespace r8b::detail {

// A branch with a single non-zero tap (a half-band filter's pure-delay branch) is a scaled copy: keeps only
// that tap and returns its index, so the kernel runs it as a one-tap filter from there on. Other branches
// stay as they are (returns 0).
inline int KeepOnlyNonZeroTap(std::vector<double>& taps) {
  int found = -1;
  for (std::size_t i = 0; i < taps.size(); ++i) {
    if (taps[i] != 0.0) {
      if (found >= 0) {
        return 0;
      }
      found = static_cast<int>(i);
    }
  }
  if (found < 0) {
    return 0;
  }
  taps = {taps[static_cast<std::size_t>(found)]};
  return found;
}

} // namespace r8b::detail
