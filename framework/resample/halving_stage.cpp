#include "framework/resample/halving_stage.h"

#include <algorithm>
#include <cstring>

#include "framework/resample/symmetric_fir.h"

namespace r8b::detail {
HalvingStage::HalvingStage(const std::vector<double>& taps, int maxInputLength)
    : delay(static_cast<int>(taps.size() - 1) / 2) {
  for (std::size_t i = 0; i < taps.size(); ++i) {
    (i % 2 == 0 ? odd : even).taps.push_back(taps[i]);
  }
  odd.singleTap = SingleNonZeroTap(odd.taps);
  even.singleTap = SingleNonZeroTap(even.taps);
  history = static_cast<int>(std::max(odd.taps.size(), even.taps.size())) - 1;
  const auto pairs = static_cast<std::size_t>(maxInputLength / 2 + 1);
  odd.stream.assign(static_cast<std::size_t>(history) + pairs, 0.0);
  even.stream.assign(static_cast<std::size_t>(history) + pairs, 0.0);
  scratch.assign(pairs, 0.0);
  output.assign(pairs, 0.0);
}

void HalvingStage::Accumulate(const Branch& branch, int count, bool first) noexcept {
  const int size = static_cast<int>(branch.taps.size());
  const double* window = branch.stream.data() + (history - size + 1);
  double* out = output.data();
  if (branch.singleTap >= 0) {
    const double c = branch.taps[static_cast<std::size_t>(branch.singleTap)];
    const double* x = window + branch.singleTap;
    for (int m = 0; m < count; ++m) {
      out[m] = first ? c * x[m] : out[m] + c * x[m];
    }
    return;
  }
  if (first) {
    SymmetricConvolve(window, count, branch.taps.data(), size, out);
    return;
  }
  SymmetricConvolve(window, count, branch.taps.data(), size, scratch.data());
  for (int m = 0; m < count; ++m) {
    out[m] += scratch[static_cast<std::size_t>(m)];
  }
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
  for (; pos + 1 < length; pos += 2, ++pairs) {
    evens[pairs] = input[pos];
    odds[pairs] = input[pos + 1];
  }
  if (pos < length) {
    pending = input[pos];
    hasPending = true;
  }
  Accumulate(odd, pairs, true);
  Accumulate(even, pairs, false);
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
