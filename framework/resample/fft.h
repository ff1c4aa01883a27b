#pragma once

#include <vector>

namespace r8b::detail {

// In-place complex FFT of a power-of-two size on split real and imaginary arrays (split arrays keep the
// butterflies free of complex-number library calls and let them vectorise). Tables are built once.
// Sizes from 4 on.
class Fft {
public:
  explicit Fft(int size);

  // audio thread. X[k] = sum x[n] e^(-2 pi i k n / size).
  void Forward(double* re, double* im) const noexcept;
  // audio thread. Unscaled: the result is size times the inverse transform.
  void Inverse(double* re, double* im) const noexcept;

  int Size() const noexcept { return size; }

private:
  void Run(double* re, double* im, const std::vector<double>& sines) const noexcept;

  int size;
  std::vector<int> swapPairs;       // bit-reversal permutation as index pairs
  std::vector<double> cosines;      // per stage of length L: cos(2 pi j / L), j < L / 2, stages in order
  std::vector<double> forwardSines; // -sin of the same angles
  std::vector<double> inverseSines; // +sin
};

} // namespace r8b::detail
