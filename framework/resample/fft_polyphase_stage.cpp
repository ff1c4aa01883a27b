#include "framework/resample/fft_polyphase_stage.h"
#include "framework/resample/simd_clones.h"

#include <algorithm>
#include <cstring>

namespace r8b::detail {
namespace {

// Blocks (and partitions) of about a sixth of the branch: the transforms stay short and cheap per sample, the
// frequency-domain sums few, and the queue's extra latency small next to the filter's own.
int PartitionLength(int branchLength) noexcept {
  int length = 64;
  while (length * 6 < branchLength) {
    length *= 2;
  }
  return length;
}

// y += x a (complex, split arrays), and for halving also y += conj(x[-k]) b.
ORVANE_SIMD_CLONES
void MultiplyAccumulate(const double* xr, const double* xi, const double* ar, const double* ai, double* yr, double* yi,
                        int size) noexcept {
  for (int k = 0; k < size; ++k) {
    yr[k] += xr[k] * ar[k] - xi[k] * ai[k];
    yi[k] += xr[k] * ai[k] + xi[k] * ar[k];
  }
}

void MultiplyAccumulateMirrored(const double* xr, const double* xi, const double* br, const double* bi, double* yr,
                                double* yi, int size) noexcept {
  for (int k = 0; k < size; ++k) {
    const int mirror = (size - k) & (size - 1);
    const double cr = xr[mirror];
    const double ci = -xi[mirror];
    yr[k] += cr * br[k] - ci * bi[k];
    yi[k] += cr * bi[k] + ci * br[k];
  }
}

} // namespace

FftPolyphaseStage::FftPolyphaseStage(const std::vector<double>& taps, bool doublingStage, int maxInputLength)
    : doubling(doublingStage), filterDelay(static_cast<int>(taps.size() - 1) / 2),
      blockLength(PartitionLength(static_cast<int>((taps.size() + 1) / 2))),
      partitions((static_cast<int>((taps.size() + 1) / 2) + blockLength - 1) / blockLength), fft(2 * blockLength) {
  const int size = fft.Size();
  const auto n = static_cast<std::size_t>(size);
  const auto all = n * static_cast<std::size_t>(partitions);
  aRe.assign(all, 0.0), aIm.assign(all, 0.0), bRe.assign(all, 0.0), bIm.assign(all, 0.0);
  for (int p = 0; p < partitions; ++p) {
    // Branch r holds taps r, r + 2, ...; partition p of it, zero-padded to the transform, and its spectrum.
    std::vector<double> re0(n, 0.0), im0(n, 0.0), re1(n, 0.0), im1(n, 0.0);
    for (int j = 0; j < blockLength; ++j) {
      const std::size_t tap0 = 2 * static_cast<std::size_t>(p * blockLength + j);
      if (tap0 < taps.size()) {
        re0[static_cast<std::size_t>(j)] = taps[tap0];
      }
      if (tap0 + 1 < taps.size()) {
        re1[static_cast<std::size_t>(j)] = taps[tap0 + 1];
      }
    }
    fft.Forward(re0.data(), im0.data());
    fft.Forward(re1.data(), im1.data());
    const std::size_t base = n * static_cast<std::size_t>(p);
    for (std::size_t k = 0; k < n; ++k) {
      if (doubling) {
        aRe[base + k] = (re0[k] - im1[k]) / size;
        aIm[base + k] = (im0[k] + re1[k]) / size;
      } else {
        // Branch 0 runs over the odd inputs (packed as the real part), branch 1 over the even ones.
        aRe[base + k] = (re0[k] + im1[k]) / (2.0 * size);
        aIm[base + k] = (im0[k] - re1[k]) / (2.0 * size);
        bRe[base + k] = (re0[k] - im1[k]) / (2.0 * size);
        bIm[base + k] = (im0[k] + re1[k]) / (2.0 * size);
      }
    }
  }
  historyRe.assign(n, 0.0), historyIm.assign(n, 0.0);
  inputRe.assign(all, 0.0), inputIm.assign(all, 0.0);
  spectrumRe.assign(n, 0.0), spectrumIm.assign(n, 0.0);
  const int perInput = doubling ? 2 : 1;
  queue.assign(static_cast<std::size_t>(perInput * (2 * blockLength + maxInputLength) + 2), 0.0);
  Prime();
}

void FftPolyphaseStage::Prime() noexcept {
  std::fill(queue.begin(), queue.end(), 0.0);
  queued = (doubling ? 2 : 1) * (blockLength - 1);
  handedOut = 0;
}

int FftPolyphaseStage::Delay() const noexcept { return filterDelay + 2 * (blockLength - 1); }

void FftPolyphaseStage::Take(double oddOrOnly, double even) noexcept {
  const auto at = static_cast<std::size_t>(blockLength + fill);
  historyRe[at] = oddOrOnly;
  historyIm[at] = even;
  if (++fill == blockLength) {
    RunBlock();
    fill = 0;
  }
}

void FftPolyphaseStage::RunBlock() noexcept {
  const int size = fft.Size();
  const auto n = static_cast<std::size_t>(size);
  newest = (newest + 1) % partitions;
  double* xr = inputRe.data() + n * static_cast<std::size_t>(newest);
  double* xi = inputIm.data() + n * static_cast<std::size_t>(newest);
  std::copy(historyRe.begin(), historyRe.end(), xr);
  std::copy(historyIm.begin(), historyIm.end(), xi);
  fft.Forward(xr, xi);
  std::fill(spectrumRe.begin(), spectrumRe.end(), 0.0);
  std::fill(spectrumIm.begin(), spectrumIm.end(), 0.0);
  // Partition p of the filter meets the block p blocks ago.
  for (int p = 0; p < partitions; ++p) {
    const std::size_t slot = n * static_cast<std::size_t>((newest - p + partitions) % partitions);
    const std::size_t part = n * static_cast<std::size_t>(p);
    MultiplyAccumulate(inputRe.data() + slot, inputIm.data() + slot, aRe.data() + part, aIm.data() + part,
                       spectrumRe.data(), spectrumIm.data(), size);
    if (!doubling) {
      MultiplyAccumulateMirrored(inputRe.data() + slot, inputIm.data() + slot, bRe.data() + part, bIm.data() + part,
                                 spectrumRe.data(), spectrumIm.data(), size);
    }
  }
  fft.Inverse(spectrumRe.data(), spectrumIm.data());
  // Overlap-save: the first half wraps around; the second half is the block's outputs.
  const double* re = spectrumRe.data() + blockLength;
  const double* im = spectrumIm.data() + blockLength;
  double* out = queue.data() + queued;
  if (doubling) {
    for (int t = 0; t < blockLength; ++t) {
      out[2 * t] = re[t];
      out[2 * t + 1] = im[t];
    }
    queued += 2 * blockLength;
  } else {
    std::copy(re, re + blockLength, out);
    queued += blockLength;
  }
  const auto half = static_cast<std::size_t>(blockLength);
  std::memmove(historyRe.data(), historyRe.data() + half, sizeof(double) * half);
  std::memmove(historyIm.data(), historyIm.data() + half, sizeof(double) * half);
}

const double* FftPolyphaseStage::Process(const double* input, int length, int& count) noexcept {
  queued -= handedOut;
  std::memmove(queue.data(), queue.data() + handedOut, sizeof(double) * static_cast<std::size_t>(queued));
  if (doubling) {
    for (int i = 0; i < length; ++i) {
      Take(input[i], 0.0);
    }
    count = 2 * length;
  } else {
    count = 0;
    for (int i = 0; i < length; ++i) {
      if (hasPending) {
        Take(input[i], pending); // odd input, with the even one before it
        hasPending = false;
        ++count;
      } else {
        pending = input[i];
        hasPending = true;
      }
    }
  }
  handedOut = count;
  return queue.data();
}

void FftPolyphaseStage::Clear() noexcept {
  std::fill(historyRe.begin(), historyRe.end(), 0.0);
  std::fill(historyIm.begin(), historyIm.end(), 0.0);
  std::fill(inputRe.begin(), inputRe.end(), 0.0);
  std::fill(inputIm.begin(), inputIm.end(), 0.0);
  fill = 0;
  pending = 0.0;
  hasPending = false;
  Prime();
}

} // namespace r8b::detail
