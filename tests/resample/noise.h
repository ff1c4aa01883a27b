#pragma once

#include <cstddef>
#include <random>
#include <vector>

namespace orvane::test {

// `length` samples of white noise in [-1, 1), the same for the same seed.
inline std::vector<double> Noise(std::size_t length, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> sample(-1.0, 1.0);
  std::vector<double> v(length);
  for (double& x : v) {
    x = sample(random);
  }
  return v;
}

} // namespace orvane::test
