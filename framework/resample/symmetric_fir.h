#pragma once

#include <algorithm>
#include <vector>

namespace r8b::detail {

// out[t] = sum over i < length of taps[i] * x[t + i], for t < count, with `taps` symmetric
// (taps[i] == taps[length - 1 - i]). Folding the symmetric pairs halves the multiplies. Every output is summed
// in the same order (centre tap, then the pairs outwards in), whatever `count` and wherever the output falls in
// a call, so a stream's output does not depend on how it is split into calls.
// Built for several instruction sets; the widest the processor has is picked when the library loads.
void SymmetricConvolve(const double* x, int count, const double* taps, int length, double* out) noexcept;

// Index of the only non-zero tap, or -1 when there are more (a half-band branch that is a pure delay).
inline int SingleNonZeroTap(const std::vector<double>& taps) noexcept {
  int found = -1;
  for (std::size_t i = 0; i < taps.size(); ++i) {
    if (taps[i] != 0.0) {
      if (found >= 0) {
        return -1;
      }
      found = static_cast<int>(i);
    }
  }
  return found;
}

} // namespace r8b::detail
