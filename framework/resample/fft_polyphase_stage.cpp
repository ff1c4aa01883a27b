#include "framework/resample/fft_polyphase_stage.h"

#include <algorithm>
#include <cstring>

namespace r8b::detail {
namespace {

constexpr int kMaxPartitions = 6;

// Blocks (and partitions) of about a sixth of the branch: the transforms stay short and cheap per sample, the
// frequency-domain sums few, and the queue's extra latency small next to the filter's own.
int PartitionLength(int branchLength) noexcept {
  int length = 64;
  while (length * kMaxPartitions < branchLength) {
    length *= 2;
  }
  return length;
}

std::size_t Size(int n) noexcept { return static_cast<std::size_t>(n); }

// Room for a transform's wrap-around value and for the widest kernel's vectors read past the end.
constexpr int kPad = 8;

} // namespace

std::shared_ptr<const FftPolyphaseStage::Filter> FftPolyphaseStage::Design(const std::vector<double>& taps,
                                                                           bool doubling) {
  auto filter = std::make_shared<Filter>();
  const int branchLength = static_cast<int>((taps.size() + 1) / 2);
  const int blockLength = PartitionLength(branchLength);
  filter->doubling = doubling;
  filter->filterDelay = static_cast<int>(taps.size() - 1) / 2;
  filter->spectra = MakePartitionSpectra(taps, blockLength, 0, (branchLength + blockLength - 1) / blockLength);
  return filter;
}

FftPolyphaseStage::FftPolyphaseStage(std::shared_ptr<const Filter> designed, const Kernels& chosen, int maxInputLength)
    : filter(std::move(designed)), kernels(&chosen), doubling(filter->doubling), blockLength(filter->spectra.bins),
      partitions(filter->spectra.partitions), blockSamples(doubling ? blockLength : 2 * blockLength),
      smallPlan(SharedFftPlan(blockLength, chosen.lanes)), largePlan(SharedFftPlan(2 * blockLength, chosen.lanes)) {
  const int large = 2 * blockLength;
  blockInput.assign(Size(blockSamples), 0.0);
  windowRe.assign(Size(large), 0.0), windowIm.assign(Size(large), 0.0);
  spectrumRe.assign(Size(large + kPad), 0.0), spectrumIm.assign(Size(large + kPad), 0.0);
  workRe.assign(Size(large), 0.0), workIm.assign(Size(large), 0.0);
  outputRe.assign(Size(large), 0.0), outputIm.assign(Size(large), 0.0);
  const int signals = doubling ? 1 : 2;
  for (int s = 0; s < 2 * signals; ++s) {
    ring[s].assign(Size(PartitionStride(blockLength) * partitions), 0.0);
  }
  for (int j = 0; j < 2; ++j) {
    sumRe[j].assign(Size(blockLength + kPad), 0.0);
    sumIm[j].assign(Size(blockLength + kPad), 0.0);
  }
  const int perInput = doubling ? 2 : 1;
  queue.assign(Size(perInput * (2 * blockLength + maxInputLength) + 2), 0.0);
  Prime();
}

void FftPolyphaseStage::Prime() noexcept {
  std::fill(queue.begin(), queue.end(), 0.0);
  queued = (doubling ? 2 : 1) * (blockLength - 1);
  handedOut = 0;
}

int FftPolyphaseStage::Delay() const noexcept { return filter->filterDelay + 2 * (blockLength - 1); }

void FftPolyphaseStage::RunBlock(const double* block) noexcept {
  const Kernels& k = *kernels;
  const int bins = blockLength;
  newest = newest + 1 == partitions ? 0 : newest + 1;
  const std::size_t slot = Size(PartitionStride(bins) * newest);
  double* out = queue.data() + queued;
  // Partition p of the filter meets the block p blocks ago.
  const double* xRe[2 * kMaxPartitions];
  const double* xIm[2 * kMaxPartitions];
  const int signals = doubling ? 1 : 2;
  PointAtPastBlocks(ring, signals, partitions, newest, bins, xRe, xIm);
  const double* hRe[2] = {filter->spectra.re[0].data(), filter->spectra.re[1].data()};
  const double* hIm[2] = {filter->spectra.im[0].data(), filter->spectra.im[1].data()};
  double* yRe[2] = {sumRe[0].data(), sumRe[1].data()};
  double* yIm[2] = {sumIm[0].data(), sumIm[1].data()};
  if (doubling) {
    // The window's 2 bins real samples as bins complex ones: the previous block's, then this block's.
    const int half = bins / 2;
    k.deinterleave(block, half, windowRe.data() + half, windowIm.data() + half);
    k.fft(*smallPlan, windowRe.data(), windowIm.data(), spectrumRe.data(), spectrumIm.data(), workRe.data(),
          workIm.data());
    spectrumRe[Size(bins)] = spectrumRe[0];
    spectrumIm[Size(bins)] = spectrumIm[0];
    k.realForwardSplit(*smallPlan, spectrumRe.data(), spectrumIm.data(), ring[0].data() + slot, ring[1].data() + slot);
    std::memcpy(windowRe.data(), windowRe.data() + half, sizeof(double) * Size(half));
    std::memcpy(windowIm.data(), windowIm.data() + half, sizeof(double) * Size(half));
    k.multiplyAccumulateOneToTwo(xRe, xIm, hRe, hIm, partitions, bins, yRe, yIm);
    // Both branch outputs in one inverse transform: even outputs as the real part, odd ones as the imaginary.
    k.joinTwoReal(bins, yRe[0], yIm[0], yRe[1], yIm[1], spectrumRe.data(), spectrumIm.data());
    k.inverseFft(*largePlan, spectrumRe.data(), spectrumIm.data(), outputRe.data(), outputIm.data(), workRe.data(),
                 workIm.data());
    // Overlap-save: the first half wraps around; the second half is the block's outputs.
    k.interleave(outputRe.data() + bins, outputIm.data() + bins, bins, out);
    queued += 2 * bins;
  } else {
    // Odd inputs as the real part, even ones as the imaginary: the previous block's pairs, then this one's.
    k.deinterleave(block, bins, windowIm.data() + bins, windowRe.data() + bins);
    k.fft(*largePlan, windowRe.data(), windowIm.data(), spectrumRe.data(), spectrumIm.data(), workRe.data(),
          workIm.data());
    spectrumRe[Size(2 * bins)] = spectrumRe[0];
    spectrumIm[Size(2 * bins)] = spectrumIm[0];
    k.splitTwoReal(bins, spectrumRe.data(), spectrumIm.data(), ring[0].data() + slot, ring[1].data() + slot,
                   ring[2].data() + slot, ring[3].data() + slot);
    std::memcpy(windowRe.data(), windowRe.data() + bins, sizeof(double) * Size(bins));
    std::memcpy(windowIm.data(), windowIm.data() + bins, sizeof(double) * Size(bins));
    k.multiplyAccumulateTwoToOne(xRe, xIm, hRe, hIm, partitions, bins, yRe, yIm);
    k.realInverseSplit(*smallPlan, yRe[0], yIm[0], spectrumRe.data(), spectrumIm.data());
    k.inverseFft(*smallPlan, spectrumRe.data(), spectrumIm.data(), outputRe.data(), outputIm.data(), workRe.data(),
                 workIm.data());
    // The second half of the 2 bins real outputs: pairs bins / 2 on.
    k.interleave(outputRe.data() + bins / 2, outputIm.data() + bins / 2, bins / 2, out);
    queued += bins;
  }
}

const double* FftPolyphaseStage::Process(const double* input, int length, int& count) noexcept {
  queued -= handedOut;
  std::memmove(queue.data(), queue.data() + handedOut, sizeof(double) * Size(queued));
  if (doubling) {
    count = 2 * length;
  } else {
    count = (oddInput + length) / 2;
    oddInput = (oddInput + length) % 2;
  }
  while (length > 0) {
    if (fill == 0 && length >= blockSamples) {
      // A whole block of the caller's: read in place.
      RunBlock(input);
      input += blockSamples;
      length -= blockSamples;
      continue;
    }
    const int n = std::min(length, blockSamples - fill);
    std::memcpy(blockInput.data() + fill, input, sizeof(double) * Size(n));
    fill += n;
    input += n;
    length -= n;
    if (fill == blockSamples) {
      RunBlock(blockInput.data());
      fill = 0;
    }
  }
  handedOut = count;
  return queue.data();
}

void FftPolyphaseStage::Clear() noexcept {
  std::fill(windowRe.begin(), windowRe.end(), 0.0);
  std::fill(windowIm.begin(), windowIm.end(), 0.0);
  for (std::vector<double>& slots : ring) {
    std::fill(slots.begin(), slots.end(), 0.0);
  }
  fill = 0;
  oddInput = 0;
  Prime();
}

} // namespace r8b::detail
