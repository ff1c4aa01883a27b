#pragma once

#include <vector>

namespace r8b::detail {

// Doubles the sample rate: zero-stuffing followed by a symmetric odd-length FIR, computed as its two polyphase
// branches (each symmetric too). Two outputs per input, the filter's (size - 1) / 2 output samples of delay
// included: a causal stream, so any split of the input into calls gives the same output.
class DoublingStage {
public:
  // `taps` carry the interpolation gain (DC gain 2).
  DoublingStage(const std::vector<double>& taps, int maxInputLength);

  // audio thread. Returns 2 * length samples, valid until the next call.
  const double* Process(const double* input, int length) noexcept;
  void Clear() noexcept;
  // The filter's delay in output samples.
  int Delay() const noexcept { return delay; }

private:
  struct Branch {
    std::vector<double> taps; // symmetric
    int singleTap = -1;       // index of the only non-zero tap, or -1
    std::vector<double> out;  // one output per input
  };
  void RunBranch(Branch& branch, int length) noexcept;

  Branch branches[2];
  int history; // inputs kept between calls
  int delay;
  std::vector<double> input; // history, then the new inputs
  std::vector<double> output;
};

} // namespace r8b::detail
