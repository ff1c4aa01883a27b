#pragma once

#include <vector>

#include "framework/resample/kernels.h"

namespace r8b::detail {

// Halves the sample rate: a symmetric odd-length FIR evaluated only where it is kept. Output m is the
// filter's output at input index 2m + 1 (the filter's (size - 1) / 2 input samples of delay included), so an
// output comes out with every second input: a causal stream, the same for any split of the input into calls.
// The input is split into its even and odd samples so that each polyphase branch is one contiguous
// symmetric dot product (and a half-band filter's zero taps cost nothing).
class HalvingStage {
public:
  // `inputDelay` (a few samples) delays the input stream first, as if that many zeros had gone in before it.
  HalvingStage(const std::vector<double>& taps, const Kernels& kernels, int maxInputLength, int inputDelay = 0);

  // audio thread. Returns the number of outputs (length / 2, give or take the odd input kept for later);
  // `output` points at them until the next call.
  int Process(const double* input, int length, const double*& output) noexcept;
  void Clear() noexcept;
  // The filter's delay in input samples (the input delay not included).
  int Delay() const noexcept { return delay; }

private:
  struct Branch {
    std::vector<double> taps;   // symmetric; a branch with one non-zero tap keeps only that one
    int start = 0;              // where the window of output 0 starts in `stream`
    std::vector<double> stream; // history, then this call's samples of one parity, then padding
  };

  const Kernels* kernels;
  Branch odd;  // taps 0, 2, ... over inputs 2m + 1, 2m - 1, ...
  Branch even; // taps 1, 3, ... over inputs 2m, 2m - 2, ...
  int history;
  int delay;
  void Take(double sample, int& pairs) noexcept;

  double pending = 0.0; // an even-index input whose odd partner has not arrived
  bool hasPending = false;
  std::vector<double> delayed; // the input delay: the latest inputs, not yet taken
  std::vector<double> output;
};

} // namespace r8b::detail
