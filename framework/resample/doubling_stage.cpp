#include "framework/resample/doubling_stage.h"

#include <algorithm>
#include <cstring>

#include "framework/resample/symmetric_fir.h"

namespace r8b::detail {
DoublingStage::DoublingStage(const std::vector<double>& taps, int maxInputLength)
    : delay(static_cast<int>(taps.size() - 1) / 2) {
  // Branch r holds taps r, r + 2, ...: output 2t + r is the branch's dot product over inputs up to t.
  for (std::size_t r = 0; r < 2; ++r) {
    Branch& branch = branches[r];
    for (std::size_t i = r; i < taps.size(); i += 2) {
      branch.taps.push_back(taps[i]);
    }
    branch.singleTap = SingleNonZeroTap(branch.taps);
    branch.out.assign(static_cast<std::size_t>(maxInputLength), 0.0);
  }
  history = static_cast<int>(std::max(branches[0].taps.size(), branches[1].taps.size())) - 1;
  input.assign(static_cast<std::size_t>(history + maxInputLength), 0.0);
  output.assign(static_cast<std::size_t>(2 * maxInputLength), 0.0);
}

void DoublingStage::RunBranch(Branch& branch, int length) noexcept {
  const int size = static_cast<int>(branch.taps.size());
  const double* window = input.data() + (history - size + 1); // ends on the newest input of each output
  if (branch.singleTap >= 0) {
    const double c = branch.taps[static_cast<std::size_t>(branch.singleTap)];
    const double* x = window + branch.singleTap;
    for (int t = 0; t < length; ++t) {
      branch.out[static_cast<std::size_t>(t)] = c * x[t];
    }
  } else {
    SymmetricConvolve(window, length, branch.taps.data(), size, branch.out.data());
  }
}

const double* DoublingStage::Process(const double* in, int length) noexcept {
  std::memcpy(input.data() + history, in, sizeof(double) * static_cast<std::size_t>(length));
  RunBranch(branches[0], length);
  RunBranch(branches[1], length);
  const double* even = branches[0].out.data();
  const double* odd = branches[1].out.data();
  for (int t = 0; t < length; ++t) {
    output[static_cast<std::size_t>(2 * t)] = even[t];
    output[static_cast<std::size_t>(2 * t + 1)] = odd[t];
  }
  std::memmove(input.data(), input.data() + length, sizeof(double) * static_cast<std::size_t>(history));
  return output.data();
}

void DoublingStage::Clear() noexcept { std::fill(input.begin(), input.end(), 0.0); }

} // namespace r8b::detail
