#pragma once

#include <vector>

#include "framework/resample/kernels.h"

namespace r8b::detail {

// Doubles the sample rate: zero-stuffing followed by a symmetric odd-length FIR, computed as its two polyphase
// branches (each symmetric too). Two outputs per input, the filter's (size - 1) / 2 output samples of delay
// included: a causal stream, so any split of the input into calls gives the same output.
class DoublingStage {
public:
  // `taps` carry the interpolation gain (DC gain 2).
  DoublingStage(const std::vector<double>& taps, const Kernels& kernels, int maxInputLength);

  // audio thread. Writes 2 * length samples to `out`, which holds 2 (length + kMaxFirTile) (the kernel
  // writes whole tiles). `input` may be InputSlot(): the previous stage's outputs written in place.
  void Process(const double* input, int length, double* out) noexcept;
  // Where the next `length` inputs go when written in place (room for the largest input length).
  double* InputSlot() noexcept { return input.data() + history; }
  void Clear() noexcept;
  // The filter's delay in output samples.
  int Delay() const noexcept { return delay; }

private:
  struct Branch {
    std::vector<double> taps; // symmetric; a branch with one non-zero tap keeps only that one
    int start = 0;            // where the window of output 0 starts in `input`
  };

  const Kernels* kernels;
  Branch branches[2];
  int history; // inputs kept between calls
  int delay;
  std::vector<double> input; // history, then the new inputs, then padding the kernel may read
};

} // namespace r8b::detail
