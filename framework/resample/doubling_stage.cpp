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
  }
  // A doubling stage writing in place overshoots by up to two tiles.
  input.assign(
      static_cast<std::size_t>(history) + static_cast<std::size_t>(maxInputLength) + 2 * std::size_t{kMaxFirTile}, 0.0);
}

void DoublingStage::Process(const double* in, int length, double* out) noexcept {
  if (in != InputSlot()) {
    std::memcpy(InputSlot(), in, sizeof(double) * static_cast<std::size_t>(length));
  }
  const Branch& even = branches[0];
  const Branch& odd = branches[1];
  kernels->doublingFir(input.data() + even.start, even.taps.data(), static_cast<int>(even.taps.size()),
                       input.data() + odd.start, odd.taps.data(), static_cast<int>(odd.taps.size()), length, out);
  std::memmove(input.data(), input.data() + length, sizeof(double) * static_cast<std::size_t>(history));
}

void DoublingStage::Clear() noexcept { std::fill(input.begin(), input.end(), 0.0); }

} // namespace r8b::detail
