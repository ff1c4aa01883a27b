#include "framework/resample/doubling_stage.h"

#include <algorithm>
#include <cstring>

#include "framework/resample/single_tap.h"

namespace r8b::detail {

DoublingStage::DoublingStage(const std::vector<double>& taps, const Kernels& chosen, int maxInputLength)
    : kernels(&chosen), delay(static_cast<int>(taps.size() - 1) / 2) {
  // Branch r holds taps r, r + 2, ...: output 2t + r is the branch's dot product over inputs up to t.
  for (std::size_t r = 0; r < 2; ++r) {
    for (std::size_t i = r; i < taps.size(); i += 2) {
      branches[r].taps.push_back(taps[i]);
    }
  }
  history = static_cast<int>(std::max(branches[0].taps.size(), branches[1].taps.size())) - 1;
  for (Branch& branch : branches) {
    // The window ends on the newest input of each output.
    branch.start = history - static_cast<int>(branch.taps.size()) + 1 + KeepOnlyNonZeroTap(branch.taps);
    branch.out.assign(static_cast<std::size_t>(maxInputLength + kMaxFirTile), 0.0);
  }
  input.assign(static_cast<std::size_t>(history + maxInputLength + kMaxFirTile), 0.0);
  output.assign(static_cast<std::size_t>(2 * maxInputLength), 0.0);
}

void DoublingStage::RunBranch(Branch& branch, int length) noexcept {
  kernels->symmetricFir(input.data() + branch.start, length, branch.taps.data(), static_cast<int>(branch.taps.size()),
                        branch.out.data());
}

const double* DoublingStage::Process(const double* in, int length) noexcept {
  std::memcpy(input.data() + history, in, sizeof(double) * static_cast<std::size_t>(length));
  RunBranch(branches[0], length);
  RunBranch(branches[1], length);
  kernels->interleave(branches[0].out.data(), branches[1].out.data(), length, output.data());
  std::memmove(input.data(), input.data() + length, sizeof(double) * static_cast<std::size_t>(history));
  return output.data();
}

void DoublingStage::Clear() noexcept { std::fill(input.begin(), input.end(), 0.0); }

} // namespace r8b::detail
