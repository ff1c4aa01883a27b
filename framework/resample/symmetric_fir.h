#pragma once

#include <algorithm>
#include <vector>

namespace r8b::detail {

// out[t] = sum over i < length of taps[i] * x[t + i], for t < count, with `taps` symmetric
// (taps[i] == taps[length - 1 - i]). Folding the symmetric pairs halves the multiplies; the loop over t is
// innermost so that it vectorises without reordering any sum (each output is summed tap by tap, in order).
// Works in chunks that keep the accumulators in the first-level cache.
inline void SymmetricConvolve(const double* x, int count, const double* taps, int length, double* out) noexcept {
  constexpr int kChunk = 256;
  const int half = length / 2;
  for (int start = 0; start < count; start += kChunk) {
    const int n = std::min(kChunk, count - start);
    const double* xs = x + start;
    double* acc = out + start;
    if (length % 2 == 1) {
      const double centre = taps[half];
      const double* xc = xs + half;
      for (int t = 0; t < n; ++t) {
        acc[t] = centre * xc[t];
      }
    } else {
      std::fill(acc, acc + n, 0.0);
    }
    for (int i = 0; i < half; ++i) {
      const double c = taps[i];
      const double* a = xs + i;
      const double* b = xs + (length - 1 - i);
      for (int t = 0; t < n; ++t) {
        acc[t] += c * (a[t] + b[t]);
      }
    }
  }
}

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
