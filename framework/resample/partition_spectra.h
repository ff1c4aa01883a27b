#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "framework/resample/kernels.h"

namespace r8b::detail {

// The spectra a partitioned convolution multiplies with: the polyphase branches of a filter (branch r holds
// taps r, r + 2, ...), cut into partitions of `bins` taps, each zero-padded to 2 x bins samples and
// transformed. Packed spectra (bins values, bin 0 holding the values at 0 and bins), partition after
// partition (PartitionStride(bins) apart), scaled for the stages' transforms (see fft_polyphase_stage.cpp).
struct PartitionSpectra {
  int bins = 0;
  int partitions = 0;
  std::array<std::vector<double>, 2> re; // per branch
  std::array<std::vector<double>, 2> im;
};

// Partitions first .. first + count - 1 of both branches; taps past the end count as zeros. Host thread.
PartitionSpectra MakePartitionSpectra(const std::vector<double>& taps, int bins, int first, int count);

// Points re/im[s * partitions + p] at signal s's spectrum of the block p blocks before the newest, in a ring of
// `partitions` slots of `bins` values, PartitionStride(bins) apart (re and im of each signal side by side in
// `ring`). Audio thread.
inline void PointAtPastBlocks(const std::vector<double> (&ring)[4], int signals, int partitions, int newest, int bins,
                              const double** re, const double** im) noexcept {
  for (std::ptrdiff_t s = 0; s < signals; ++s) {
    // Walks the slots backwards, wrapping by hand: a division per partition costs more than the products.
    int slot = newest;
    for (int p = 0; p < partitions; ++p) {
      const std::size_t at = static_cast<std::size_t>(PartitionStride(bins)) * static_cast<std::size_t>(slot);
      re[s * partitions + p] = ring[2 * s].data() + at;
      im[s * partitions + p] = ring[2 * s + 1].data() + at;
      slot = slot == 0 ? partitions - 1 : slot - 1;
    }
  }
}

} // namespace r8b::detail
