/*
 * Splits the input stream into its even and odd samples, one pair per output, and evaluates both
 * polyphase branches over them with the halving kernel. Each call first feeds the input-delay
 * samples. It then completes a pair left pending by the last call, deinterleaves the whole pairs
 * in bulk and keeps a lone last sample pending. After filtering, each branch's last `history`
 * samples slide to the front of its stream for the next call.
 */
#include "framework/resample/halving_stage.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "framework/resample/single_tap.h"

namespace r8b::detail {

HalvingStage::HalvingStage(const std::vector<double>& taps, const Kernels& chosen, int maxInputLength, int inputDelay)
    : kernels(&chosen), delay(static_cast<int>(taps.size() - 1) / 2),
      delayed(static_cast<std::size_t>(inputDelay), 0.0) {
  // Tap i meets input 2m + 1 - i, so even-index taps land on odd inputs and odd-index taps on even
  // ones.
  for (std::size_t i = 0; i < taps.size(); ++i) {
    (i % 2 == 0 ? odd : even).taps.push_back(taps[i]);
  }
  history = static_cast<int>(std::max(odd.taps.size(), even.taps.size())) - 1;
  // The +1 covers the pair that a sample pending from the previous call completes: a pending
  // sample and 5 new inputs make 3 pairs, and 5 / 2 + 1 = 3.
  const auto pairs = static_cast<std::size_t>(maxInputLength / 2) + 1;
  for (Branch* branch : {&odd, &even}) {
    // The window ends on the newest sample of each output.
    branch->start = history - static_cast<int>(branch->taps.size()) + 1 + KeepOnlyNonZeroTap(branch->taps);
    // History, then this call's pairs, then padding, because the kernel works in whole tiles and
    // reads past `count`.
    branch->stream.assign(static_cast<std::size_t>(history + kMaxFirTile) + pairs, 0.0);
  }
  output.assign(pairs + kMaxFirTile, 0.0);
}

void HalvingStage::Take(double sample, int& pairs) noexcept {
  if (hasPending) {
    const auto at = static_cast<std::size_t>(history) + static_cast<std::size_t>(pairs);
    even.stream[at] = pending;
    odd.stream[at] = sample;
    ++pairs;
    hasPending = false;
  } else {
    pending = sample;
    hasPending = true;
  }
}

int HalvingStage::Process(const double* input, int length, const double*& out) noexcept {
  // The stream this call: the delayed inputs, then all but the last `delay` new ones, which wait.
  const int waiting = static_cast<int>(delayed.size());
  const int early = std::min(waiting, length);
  int pairs = 0;
  for (int i = 0; i < early; ++i) {
    Take(delayed[static_cast<std::size_t>(i)], pairs);
  }
  const double* bulk = input;
  int remaining = length - early;
  // Completing the pending pair first leaves `bulk` starting on an even-index sample, as the
  // deinterleave needs.
  if (hasPending && remaining > 0) {
    Take(*bulk++, pairs);
    --remaining;
  }
  const int whole = remaining / 2;
  kernels->deinterleave(bulk, whole, even.stream.data() + history + pairs, odd.stream.data() + history + pairs);
  pairs += whole;
  if (remaining % 2 == 1) {
    Take(bulk[std::ptrdiff_t{2} * whole], pairs);
  }
  if (waiting > 0) {
    // Keep the newest `waiting` of (delayed, input) for the next call.
    std::memmove(delayed.data(), delayed.data() + early, sizeof(double) * static_cast<std::size_t>(waiting - early));
    std::memcpy(delayed.data() + (waiting - early), input + (length - early),
                sizeof(double) * static_cast<std::size_t>(early));
  }
  kernels->halvingFir(odd.stream.data() + odd.start, odd.taps.data(), static_cast<int>(odd.taps.size()),
                      even.stream.data() + even.start, even.taps.data(), static_cast<int>(even.taps.size()), pairs,
                      output.data());
  // The last `history` samples of each parity become the next call's history.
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
  std::fill(delayed.begin(), delayed.end(), 0.0);
}

} // namespace r8b::detail
