#include "framework/resample/symmetric_fir.h"

#include <cstring>

namespace r8b::detail {
namespace {

// Eight doubles: one AVX-512 register, two AVX ones, four SSE ones.
using Vec = double __attribute__((vector_size(64)));
constexpr int kLanes = 8;

inline Vec Load(const double* p) noexcept {
  Vec v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void Store(double* p, Vec v) noexcept {
  std::memcpy(p, &v, sizeof v);
}

} // namespace

// Sixteen outputs at a time stay in registers across the whole tap loop: per pair of taps two loads, one add,
// one multiply and one add per lane, and no accumulator traffic through memory.
__attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
void SymmetricConvolve(const double* x, int count, const double* taps, int length, double* out) noexcept {
  const int half = length / 2;
  const bool odd = length % 2 == 1;
  const double centre = odd ? taps[half] : 0.0;
  int t = 0;
  for (; t + 2 * kLanes <= count; t += 2 * kLanes) {
    const double* xs = x + t;
    Vec acc0 = centre * Load(xs + half);
    Vec acc1 = centre * Load(xs + half + kLanes);
    for (int i = 0; i < half; ++i) {
      const double c = taps[i];
      const double* a = xs + i;
      const double* b = xs + (length - 1 - i);
      acc0 += c * (Load(a) + Load(b));
      acc1 += c * (Load(a + kLanes) + Load(b + kLanes));
    }
    Store(out + t, acc0);
    Store(out + t + kLanes, acc1);
  }
  for (; t < count; ++t) {
    const double* xs = x + t;
    double acc = centre * xs[half];
    for (int i = 0; i < half; ++i) {
      acc += taps[i] * (xs[i] + xs[length - 1 - i]);
    }
    out[t] = acc;
  }
}

} // namespace r8b::detail
