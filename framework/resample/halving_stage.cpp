#include "framework/resample/halving_stage.h"

#include <algorithm>
#include <cstring>

#include "framework/resample/single_tap.h"

namespace r8b::detail {

HalvingStage::HalvingStage(const std::vector<double>& taps, const Kernels& chosen, int maxInputLength)
    : kernels(&chosen), delay(static_cast<int>(taps.size() - 1) / 2) {
  for (std::size_t i = 0; i < taps.size(); ++i) {
    (i % 2 == 0 ? odd : even).taps.push_back(taps[i]);
  }
  history = static_cast<int>(std::max(odd.taps.size(), even.taps.size())) - 1;
  const auto pairs = static_cast<std::size_t>(maxInputLength / 2 + 1);
  for (Branch* branch : {&odd, &even}) {
    // The window ends on the newest sample of each output.
    branch->start = history - static_cast<int>(branch->taps.size()) + 1 + KeepOnlyNonZeroTap(branch->taps);
    branch->stream.assign(static_cast<std::size_t>(history + kMaxFirTile) + pairs, 0.0);
  }
  output.assign(pairs + kMaxFirTile, 0.0);
}

int HalvingStage::Process(const double* input, int length, const double*& out) noexcept {
  double* evens = even.stream.data() + history;
  double* odds = odd.stream.data() + history;
  int pairs = 0;
  int pos = 0;
  if (hasPending && length > 0) {
    evens[0] = pending;
    odds[0] = input[0];
    pairs = 1;
    pos = 1;
    hasPending = false;
  }
  const int whole = (length - pos) / 2;
  kernels->deinterleave(input + pos, whole, evens + pairs, odds + pairs);
  pairs += whole;
  pos += 2 * whole;
  if (pos < length) {
    pending = input[pos];
    hasPending = true;
  }
  kernels->symmetricFir(odd.stream.data() + odd.start, pairs, odd.taps.data(), static_cast<int>(odd.taps.size()),
                        output.data());
  kernels->symmetricFirAdd(even.stream.data() + even.start, pairs, even.taps.data(), static_cast<int>(even.taps.size()),
                           output.data());
  for (Branch* branch : {&odd, &even}) {
    std::memmove(branch->stream.data(), branch->stream.data() + pairs,
                 sizeof(double) * static_cast<std::size_t>(history));
  }
  out = output.data();
  return pairs;
}

void HalvingStage::Clear() noexcept {
  std::fill(odd.stream.begin(), odd.stream.end(), 0.0);
  std::fill(even.stream.begin(), even.stream.end(), 0.0);
  pending = 0.0;
  hasPending = false;
}

} // namespace r8b::detail
