#include "framework/resample/symmetric_fir.h"
#include "framework/resample/simd_clones.h"

#include <algorithm>
#include <cstring>

namespace r8b::detail {
namespace {

// Eight doubles: one AVX-512 register, two AVX ones, four SSE ones.
using Vec = double __attribute__((vector_size(64)));
constexpr int kLanes = 8;
constexpr int kVectors = 4;
constexpr int kTile = kLanes * kVectors; // outputs per tile
// Longest filter the padded tail handles (on the stack, so kept small for audio threads with small stacks);
// the resampler hands longer branches to the FFT stage.
constexpr int kMaxTaps = 1024;

inline Vec Load(const double* p) noexcept {
  Vec v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void Store(double* p, Vec v) noexcept { std::memcpy(p, &v, sizeof v); }

// kTile outputs from x[0 .. kTile + length - 1). Tap pair i of output vector m reads x[8m + i] and
// x[8m + length - 1 - i]; tap i + 8 reads what vector m + 1 (resp. m - 1) read for tap i. Walking the taps
// in strides of eight passes those loads on in registers: two loads per tap for all four vectors.
inline void Tile(const double* x, const double* taps, int length, double* out) noexcept {
  const int half = length / 2;
  Vec acc[kVectors];
  const double centre = length % 2 == 1 ? taps[half] : 0.0;
  for (int m = 0; m < kVectors; ++m) {
    acc[m] = centre * Load(x + half + kLanes * m);
  }
  for (int d = 0; d < kLanes && d < half; ++d) {
    Vec a[kVectors];
    Vec b[kVectors];
    for (int m = 0; m < kVectors; ++m) {
      a[m] = Load(x + d + kLanes * m);
      b[m] = Load(x + (length - 1 - d) + kLanes * m);
    }
    for (int i = d;;) {
      const double c = taps[i];
      for (int m = 0; m < kVectors; ++m) {
        acc[m] += c * (a[m] + b[m]);
      }
      i += kLanes;
      if (i >= half) {
        break;
      }
      for (int m = 0; m + 1 < kVectors; ++m) {
        a[m] = a[m + 1];
        b[kVectors - 1 - m] = b[kVectors - 2 - m];
      }
      a[kVectors - 1] = Load(x + i + kLanes * (kVectors - 1));
      b[0] = Load(x + (length - 1 - i));
    }
  }
  for (int m = 0; m < kVectors; ++m) {
    Store(out + kLanes * m, acc[m]);
  }
}

} // namespace

// Every output goes through Tile, the last few through a zero-padded copy of their window, so that each
// output is the same sum in the same order wherever it falls (fused multiply-adds included).
ORVANE_SIMD_CLONES
void SymmetricConvolve(const double* x, int count, const double* taps, int length, double* out) noexcept {
  int t = 0;
  for (; t + kTile <= count; t += kTile) {
    Tile(x + t, taps, length, out + t);
  }
  if (t == count) {
    return;
  }
  if (length > kMaxTaps) {
    for (; t < count; ++t) { // not reached by the resampler: its long filters go through the FFT
      double acc = 0.0;
      for (int i = 0; i < length; ++i) {
        acc += taps[i] * x[t + i];
      }
      out[t] = acc;
    }
    return;
  }
  double window[kTile + kMaxTaps];
  double results[kTile];
  const int available = count - t + length - 1;
  std::copy(x + t, x + t + available, window);
  std::fill(window + available, window + kTile + length - 1, 0.0);
  Tile(window, taps, length, results);
  std::copy(results, results + (count - t), out + t);
}

} // namespace r8b::detail
