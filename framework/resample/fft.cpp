#include "framework/resample/fft.h"
#include "framework/resample/simd_clones.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace r8b::detail {

Fft::Fft(int n) : size(n) {
  int bits = 0;
  while ((1 << bits) < n) {
    ++bits;
  }
  for (int i = 0; i < n; ++i) {
    int reversed = 0;
    for (int b = 0; b < bits; ++b) {
      reversed |= ((i >> b) & 1) << (bits - 1 - b);
    }
    if (i < reversed) {
      swapPairs.push_back(i);
      swapPairs.push_back(reversed);
    }
  }
  for (int length = 2; length <= n; length <<= 1) {
    for (int j = 0; j < length / 2; ++j) {
      const double angle = 2.0 * std::numbers::pi * j / length;
      cosines.push_back(std::cos(angle));
      forwardSines.push_back(-std::sin(angle));
      inverseSines.push_back(std::sin(angle));
    }
  }
}

ORVANE_SIMD_CLONES
void Fft::Run(double* re, double* im, const std::vector<double>& sines) const noexcept {
  for (std::size_t p = 0; p < swapPairs.size(); p += 2) {
    std::swap(re[swapPairs[p]], re[swapPairs[p + 1]]);
    std::swap(im[swapPairs[p]], im[swapPairs[p + 1]]);
  }
  // The first two passes (lengths 2 and 4) in one: their twiddles are 1 and -i (or +i), no multiplies.
  const double turn = sines[2] < 0.0 ? 1.0 : -1.0; // forward: multiply by -i, inverse: by +i
  for (int start = 0; start + 4 <= size; start += 4) {
    double* r = re + start;
    double* i = im + start;
    const double r0 = r[0] + r[1], i0 = i[0] + i[1], r1 = r[0] - r[1], i1 = i[0] - i[1];
    const double r2 = r[2] + r[3], i2 = i[2] + i[3], r3 = r[2] - r[3], i3 = i[2] - i[3];
    // (r3 + i i3) times -i (forward) is i3 - i r3.
    const double tr = turn * i3;
    const double ti = -turn * r3;
    r[0] = r0 + r2, i[0] = i0 + i2, r[2] = r0 - r2, i[2] = i0 - i2;
    r[1] = r1 + tr, i[1] = i1 + ti, r[3] = r1 - tr, i[3] = i1 - ti;
  }
  std::size_t table = 3; // the twiddles of lengths 2 and 4
  for (int length = 8; length <= size; length <<= 1) {
    const int half = length / 2;
    const double* wr = cosines.data() + table;
    const double* wi = sines.data() + table;
    for (int start = 0; start < size; start += length) {
      double* ar = re + start;
      double* ai = im + start;
      double* br = ar + half;
      double* bi = ai + half;
      for (int j = 0; j < half; ++j) {
        const double tr = wr[j] * br[j] - wi[j] * bi[j];
        const double ti = wr[j] * bi[j] + wi[j] * br[j];
        br[j] = ar[j] - tr;
        bi[j] = ai[j] - ti;
        ar[j] += tr;
        ai[j] += ti;
      }
    }
    table += static_cast<std::size_t>(half);
  }
}

// Defined after Run: clang accepts a multiversioned function only when no call precedes its definition.
void Fft::Forward(double* re, double* im) const noexcept { Run(re, im, forwardSines); }

void Fft::Inverse(double* re, double* im) const noexcept { Run(re, im, inverseSines); }

} // namespace r8b::detail
