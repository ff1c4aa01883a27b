/*
 * Builds the twiddle tables of an FftPlan from exact-at-quarter-turn complex exponentials, and
 * keeps one plan per (size, lanes) in a process-wide list guarded by a mutex, so that every caller
 * asking for the same pair shares one read-only plan.
 */
#include "framework/resample/fft.h"

#include <cmath>
#include <mutex>
#include <numbers>

namespace r8b::detail {
namespace {

// e^(-2 pi i k / n), exact at the quarter turns (cos of a quarter turn is 0, not 6e-17).
void Twiddle(long long k, long long n, double& re, double& im) noexcept {
  // Reducing k first lets callers pass products such as r * k beyond n, and lets the quarter-turn
  // tests below match them.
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

// The radix-4 passes' twiddles for the lengths first, first / 4, ... down to 4.
std::vector<double> Radix4Twiddles(int first) {
  std::vector<double> table;
  // Six values per p for each length. Example: first 16 gives 4 x 6 values, then 1 x 6 for length
  // 4. Each pass reads its own block and then moves on by 6 x (length / 4).
  for (int length = first; length >= 4; length /= 4) {
    for (int p = 0; p < length / 4; ++p) {
      for (const int power : {1, 2, 3}) {
        double re = 0.0;
        double im = 0.0;
        Twiddle(static_cast<long long>(p) * power, length, re, im);
        table.push_back(re);
        table.push_back(im);
      }
    }
  }
  return table;
}

} // namespace

FftPlan::FftPlan(int n, int laneCount) : size(n), lanes(laneCount) {
  const int rows = n / laneCount;
  passTable = Radix4Twiddles(rows);
  // The radix-8 tables are built only from kMinEighthRows rows on; below that, eighthTwiddles
  // points into an empty vector.
  if (rows >= kMinEighthRows) {
    for (int p = 0; p < rows / 8; ++p) {
      for (int power = 1; power < 8; ++power) {
        double re = 0.0;
        double im = 0.0;
        Twiddle(static_cast<long long>(p) * power, rows, re, im);
        eighthTable.push_back(re);
        eighthTable.push_back(im);
      }
    }
    afterEighthTable = Radix4Twiddles(rows / 8);
  }
  laneReTable.resize(static_cast<std::size_t>(n));
  laneImTable.resize(static_cast<std::size_t>(n));
  for (int k = 0; k < rows; ++k) {
    // Example, 4 lanes, k = 5: m = 1 and b = 4, so lane r = 2 lands at (4 + 2) x 4 + 1 = 25.
    const int m = k % laneCount;
    for (int r = 0; r < laneCount; ++r) {
      const std::size_t at =
          static_cast<std::size_t>(k - m + r) * static_cast<std::size_t>(laneCount) + static_cast<std::size_t>(m);
      Twiddle(static_cast<long long>(r) * k, n, laneReTable[at], laneImTable[at]);
    }
  }
  cosTable.resize(static_cast<std::size_t>(n));
  sinTable.resize(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    double re = 0.0;
    double im = 0.0;
    // A period of 2n gives e^(-pi i k / n); im is -sin, so it is negated to store sin.
    Twiddle(k, 2LL * n, re, im);
    cosTable[static_cast<std::size_t>(k)] = re;
    sinTable[static_cast<std::size_t>(k)] = -im;
  }
  // Taken only after every vector is filled, so no later growth can move them.
  passTwiddles = passTable.data();
  eighthTwiddles = eighthTable.data();
  afterEighthTwiddles = afterEighthTable.data();
  laneTwiddleRe = laneReTable.data();
  laneTwiddleIm = laneImTable.data();
  halfCos = cosTable.data();
  halfSin = sinTable.data();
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
  // The plan is built under the lock, so concurrent first requests for one pair get a single plan.
  plans.push_back(std::make_shared<const FftPlan>(size, lanes));
  return plans.back();
}

} // namespace r8b::detail
