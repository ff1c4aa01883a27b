#pragma once

#include <vector>

namespace r8b::detail {

// The spectra a partitioned convolution multiplies with: the polyphase branches of a filter (branch r holds
// taps r, r + 2, ...), cut into partitions of `bins` taps, each zero-padded to 2 x bins samples and
// transformed. Packed spectra (bins values, bin 0 holding the values at 0 and bins), partition after
// partition, scaled for the stages' transforms (see fft_polyphase_stage.cpp).
struct PartitionSpectra {
  int bins = 0;
  int partitions = 0;
  std::vector<double> re[2]; // per branch
  std::vector<double> im[2];
};

// Partitions first .. first + count - 1 of both branches; taps past the end count as zeros. Host thread.
PartitionSpectra MakePartitionSpectra(const std::vector<double>& taps, int bins, int first, int count);

} // namespace r8b::detail
