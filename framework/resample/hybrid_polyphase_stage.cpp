/*
 * Runs a polyphase rate doubler or halver as a direct filter over each branch's first block of
 * taps plus a frequency-domain sum over its later blocks. Design splits the taps into the two
 * branches' heads and the partition spectra. Process runs the direct part over the whole call and
 * adds the precomputed tail into the outputs block by block. On each completed block it calls
 * RunBlock, which transforms the last two blocks, stores their spectra in the ring, multiplies and
 * accumulates them against the partition spectra, and leaves the later partitions' share of the
 * next block in `tail`.
 */
#include "framework/resample/hybrid_polyphase_stage.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace r8b::detail {
namespace {

std::size_t Size(int n) noexcept { return static_cast<std::size_t>(n); }

// Room for a transform's wrap-around value and for the widest vectors read past the end.
constexpr int kPad = 8;

} // namespace

std::shared_ptr<const HybridPolyphaseStage::Filter> HybridPolyphaseStage::Design(const std::vector<double>& taps,
                                                                                 bool doubling, int blockLength) {
  auto filter = std::make_shared<Filter>();
  filter->doubling = doubling;
  filter->filterDelay = static_cast<int>(taps.size() - 1) / 2;
  for (int branch = 0; branch < 2; ++branch) {
    // Branch r holds taps r, r + 2, ...; its first block, reversed: the kernel runs over the oldest input first.
    filter->head[branch].assign(Size(blockLength), 0.0);
    for (int i = 0; i < blockLength; ++i) {
      // Branch r's tap i is taps[2i + r]; past the end the head stays zero, e.g. 7 taps with
      // blockLength 4 give branch 1 the taps 1, 3, 5 and one zero.
      const std::size_t tap = 2 * Size(i) + Size(branch);
      if (tap < taps.size()) {
        filter->head[branch][Size(blockLength - 1 - i)] = taps[tap];
      }
    }
  }
  const int branchLength = static_cast<int>((taps.size() + 1) / 2);
  // Blocks of a branch after its first, capped: 1023 taps give branches of 512, so a blockLength
  // of 128 leaves three later partitions.
  const int later = std::min((branchLength + blockLength - 1) / blockLength - 1, kMaxPartitions);
  filter->tail = MakePartitionSpectra(taps, blockLength, 1, later);
  return filter;
}

HybridPolyphaseStage::HybridPolyphaseStage(std::shared_ptr<const Filter> designed, const Kernels& chosen,
                                           int maxInputLength)
    : filter(std::move(designed)), kernels(&chosen), doubling(filter->doubling), blockLength(filter->tail.bins),
      partitions(filter->tail.partitions), historyLength(2 * blockLength - 1),
      smallPlan(SharedFftPlan(blockLength, chosen.lanes)), largePlan(SharedFftPlan(2 * blockLength, chosen.lanes)) {
  const int large = 2 * blockLength;
  if (doubling) {
    // A doubling stage writing in place overshoots by up to two tiles.
    history.assign(Size(historyLength + maxInputLength + 2 * kMaxFirTile), 0.0);
    windowRe.assign(Size(blockLength), 0.0), windowIm.assign(Size(blockLength), 0.0);
    tail.assign(Size(large + kPad), 0.0);
  } else {
    // The +1 covers the pair that a sample pending from the previous call completes.
    const int pairs = maxInputLength / 2 + 1;
    history.assign(Size(historyLength + pairs + kMaxFirTile), 0.0);
    evenHistory.assign(history.size(), 0.0);
    tail.assign(Size(blockLength + kPad), 0.0);
    output.assign(Size(pairs + kMaxFirTile), 0.0);
  }
  spectrumRe.assign(Size(large + kPad), 0.0), spectrumIm.assign(Size(large + kPad), 0.0);
  workRe.assign(Size(large), 0.0), workIm.assign(Size(large), 0.0);
  outputRe.assign(Size(large), 0.0), outputIm.assign(Size(large), 0.0);
  // Doubling keeps one signal's spectra (re, im); halving keeps two, the odd and the even inputs.
  for (int s = 0; s < (doubling ? 2 : 4); ++s) {
    ring[s].assign(Size(PartitionStride(blockLength) * partitions), 0.0);
  }
  for (int j = 0; j < 2; ++j) {
    sumRe[j].assign(Size(blockLength + kPad), 0.0);
    sumIm[j].assign(Size(blockLength + kPad), 0.0);
  }
}

void HybridPolyphaseStage::RunBlock(const double* inRe, const double* inIm) noexcept {
  const Kernels& k = *kernels;
  const int bins = blockLength;
  // `newest` moves round the ring, so the new spectra overwrite the oldest block's slot.
  newest = newest + 1 == partitions ? 0 : newest + 1;
  const std::size_t slot = Size(PartitionStride(bins) * newest);
  // Later partition p (the filter's p + 1) meets the block p blocks before this one.
  const double* xRe[2 * kMaxPartitions];
  const double* xIm[2 * kMaxPartitions];
  const int signals = doubling ? 1 : 2;
  PointAtPastBlocks(ring, signals, partitions, newest, bins, xRe, xIm);
  const double* hRe[2] = {filter->tail.re[0].data(), filter->tail.re[1].data()};
  const double* hIm[2] = {filter->tail.im[0].data(), filter->tail.im[1].data()};
  double* yRe[2] = {sumRe[0].data(), sumRe[1].data()};
  double* yIm[2] = {sumIm[0].data(), sumIm[1].data()};
  if (doubling) {
    k.fft(*smallPlan, inRe, inIm, spectrumRe.data(), spectrumIm.data(), workRe.data(), workIm.data());
    // A copy of bin 0 past the last bin: the wrap-around value that kPad leaves room for.
    spectrumRe[Size(bins)] = spectrumRe[0];
    spectrumIm[Size(bins)] = spectrumIm[0];
    k.realForwardSplit(*smallPlan, spectrumRe.data(), spectrumIm.data(), ring[0].data() + slot, ring[1].data() + slot);
    k.multiplyAccumulateOneToTwo(xRe, xIm, hRe, hIm, partitions, bins, yRe, yIm);
    k.joinTwoReal(bins, yRe[0], yIm[0], yRe[1], yIm[1], spectrumRe.data(), spectrumIm.data());
    k.inverseFft(*largePlan, spectrumRe.data(), spectrumIm.data(), outputRe.data(), outputIm.data(), workRe.data(),
                 workIm.data());
    // Only the second half of the inverse transform is kept; interleaving its real and imaginary
    // parts gives 2 x blockLength outputs, two per input of the next block.
    k.interleave(outputRe.data() + bins, outputIm.data() + bins, bins, tail.data());
  } else {
    k.fft(*largePlan, inRe, inIm, spectrumRe.data(), spectrumIm.data(), workRe.data(), workIm.data());
    spectrumRe[Size(2 * bins)] = spectrumRe[0];
    spectrumIm[Size(2 * bins)] = spectrumIm[0];
    k.splitTwoReal(bins, spectrumRe.data(), spectrumIm.data(), ring[0].data() + slot, ring[1].data() + slot,
                   ring[2].data() + slot, ring[3].data() + slot);
    k.multiplyAccumulateTwoToOne(xRe, xIm, hRe, hIm, partitions, bins, yRe, yIm);
    k.realInverseSplit(*smallPlan, yRe[0], yIm[0], spectrumRe.data(), spectrumIm.data());
    k.inverseFft(*smallPlan, spectrumRe.data(), spectrumIm.data(), outputRe.data(), outputIm.data(), workRe.data(),
                 workIm.data());
    // Halving keeps the second half of the blockLength-point result: blockLength / 2 complex
    // values, interleaved into blockLength outputs, one per pair of the next block.
    k.interleave(outputRe.data() + bins / 2, outputIm.data() + bins / 2, bins / 2, tail.data());
  }
}

void HybridPolyphaseStage::Process(const double* input, int length, double* out) noexcept {
  double* slot = InputSlot();
  // When the caller wrote its input into InputSlot(), it is already in place.
  if (input != slot) {
    std::memcpy(slot, input, sizeof(double) * Size(length));
  }
  // The first block of taps: output t's window starts blockLength - 1 inputs back.
  const double* window = slot - (blockLength - 1);
  kernels->doublingFirAny(window, filter->head[0].data(), blockLength, window, filter->head[1].data(), blockLength,
                          length, out);
  // The rest, block by block.
  for (int t = 0; t < length;) {
    const int n = std::min(length - t, blockLength - fill);
    // The tail holds two outputs per input, hence the doubled offsets.
    kernels->addInto(tail.data() + std::ptrdiff_t{2} * fill, 2 * n, out + std::ptrdiff_t{2} * t);
    fill += n;
    t += n;
    if (fill == blockLength) {
      // The last two blocks end at input t: as blockLength complex values of even and odd samples.
      kernels->deinterleave(slot + t - std::ptrdiff_t{2} * blockLength, blockLength, windowRe.data(), windowIm.data());
      // Runs after the finished block's tail was added, so what it writes serves the next block.
      RunBlock(windowRe.data(), windowIm.data());
      fill = 0;
    }
  }
  // The newest historyLength inputs slide to the front: the window that the next call's direct
  // part and transform reach back into.
  std::memmove(history.data(), history.data() + length, sizeof(double) * Size(historyLength));
}

void HybridPolyphaseStage::Take(double sample, int& pairs) noexcept {
  if (hasPending) {
    evenHistory[Size(historyLength + pairs)] = pending;
    history[Size(historyLength + pairs)] = sample;
    ++pairs;
    hasPending = false;
  } else {
    pending = sample;
    hasPending = true;
  }
}

int HybridPolyphaseStage::Process(const double* input, int length, const double*& out) noexcept {
  int pairs = 0;
  int pos = 0;
  // A sample pending from the last call pairs with this call's first.
  if (hasPending && length > 0) {
    Take(input[pos++], pairs);
  }
  const int whole = (length - pos) / 2;
  kernels->deinterleave(input + pos, whole, evenHistory.data() + historyLength + pairs,
                        history.data() + historyLength + pairs);
  pairs += whole;
  pos += 2 * whole;
  if (pos < length) {
    Take(input[pos], pairs);
  }
  // The first block of taps over both input streams, odd then even.
  const int back = historyLength - (blockLength - 1);
  kernels->halvingFirAny(history.data() + back, filter->head[0].data(), blockLength, evenHistory.data() + back,
                         filter->head[1].data(), blockLength, pairs, output.data());
  for (int m = 0; m < pairs;) {
    const int n = std::min(pairs - m, blockLength - fill);
    kernels->addInto(tail.data() + fill, n, output.data() + m);
    fill += n;
    m += n;
    if (fill == blockLength) {
      // The last two blocks of pairs end at pair m: odd inputs as the real part, even ones as the imaginary.
      const std::size_t start = Size(historyLength + m - 2 * blockLength);
      RunBlock(history.data() + start, evenHistory.data() + start);
      fill = 0;
    }
  }
  // Both parities keep their last historyLength samples for the next call.
  std::memmove(history.data(), history.data() + pairs, sizeof(double) * Size(historyLength));
  std::memmove(evenHistory.data(), evenHistory.data() + pairs, sizeof(double) * Size(historyLength));
  out = output.data();
  return pairs;
}

void HybridPolyphaseStage::Clear() noexcept {
  std::fill(history.begin(), history.end(), 0.0);
  std::fill(evenHistory.begin(), evenHistory.end(), 0.0);
  for (std::vector<double>& slots : ring) {
    std::fill(slots.begin(), slots.end(), 0.0);
  }
  std::fill(tail.begin(), tail.end(), 0.0);
  // `fill` and `newest` restart along with the cleared ring, so the first block after Clear goes
  // to the same slot as after construction.
  fill = 0;
  newest = 0;
  pending = 0.0;
  hasPending = false;
}

} // namespace r8b::detail
