#include "framework/resample/fft.h"

#include <cmath>
#include <mutex>
#include <numbers>

namespace r8b::detail {
namespace {

// e^(-2 pi i k / n), exact at the quarter turns (cos of a quarter turn is 0, not 6e-17).
void Twiddle(long long k, long long n, double& re, double& im) noexcept {
  k %= n;
  const double angle = 2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n);
  if (4 * k == n) {
    re = 0.0, im = -1.0;
  } else if (2 * k == n) {
    re = -1.0, im = 0.0;
  } else if (4 * k == 3 * n) {
    re = 0.0, im = 1.0;
  } else if (k == 0) {
    re = 1.0, im = 0.0;
  } else {
    re = std::cos(angle);
    im = -std::sin(angle);
  }
}

} // namespace

FftPlan::FftPlan(int n, int laneCount) : size(n), lanes(laneCount) {
  const int rows = n / laneCount;
  for (int length = rows; length >= 4; length /= 4) {
    for (int p = 0; p < length / 4; ++p) {
      for (const int power : {1, 2, 3}) {
        double re = 0.0;
        double im = 0.0;
        Twiddle(static_cast<long long>(p) * power, length, re, im);
        passTwiddles.push_back(re);
        passTwiddles.push_back(im);
      }
    }
  }
  laneTwiddleRe.resize(static_cast<std::size_t>(n));
  laneTwiddleIm.resize(static_cast<std::size_t>(n));
  for (int k = 0; k < rows; ++k) {
    for (int r = 0; r < laneCount; ++r) {
      const auto at = static_cast<std::size_t>(k * laneCount + r);
      Twiddle(static_cast<long long>(r) * k, n, laneTwiddleRe[at], laneTwiddleIm[at]);
    }
  }
  halfCos.resize(static_cast<std::size_t>(n));
  halfSin.resize(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    double re = 0.0;
    double im = 0.0;
    Twiddle(k, 2LL * n, re, im);
    halfCos[static_cast<std::size_t>(k)] = re;
    halfSin[static_cast<std::size_t>(k)] = -im;
  }
}

std::shared_ptr<const FftPlan> SharedFftPlan(int size, int lanes) {
  static std::mutex mutex;
  static std::vector<std::shared_ptr<const FftPlan>> plans;
  const std::scoped_lock lock(mutex);
  for (const std::shared_ptr<const FftPlan>& plan : plans) {
    if (plan->size == size && plan->lanes == lanes) {
      return plan;
    }
  }
  plans.push_back(std::make_shared<const FftPlan>(size, lanes));
  return plans.back();
}

} // namespace r8b::detail
