#include "framework/resample/partition_spectra.h"

#include <algorithm>

#include "framework/resample/fft.h"
#include "framework/resample/kernels.h"

namespace r8b::detail {

PartitionSpectra MakePartitionSpectra(const std::vector<double>& taps, int bins, int first, int count) {
  const auto n = static_cast<std::size_t>(bins);
  const auto stride = static_cast<std::size_t>(PartitionStride(bins));
  PartitionSpectra spectra;
  spectra.bins = bins;
  spectra.partitions = count;
  const Kernels& kernels = PortableKernels();
  const FftPlan plan(bins, kernels.lanes);
  // The stages end in an unscaled inverse transform of 2 x bins points fed with twice the true products (the
  // splits leave out their halves): 1 / (4 bins) makes them exact, and the split here doubles the filter's
  // own spectrum too.
  const double scale = 1.0 / (8.0 * bins);
  std::vector<double> samples(2 * n), evenRe(n), oddIm(n), workRe(n), workIm(n);
  std::vector<double> zRe(n + 8), zIm(n + 8), re(n + 8), im(n + 8);
  for (int branch = 0; branch < 2; ++branch) {
    spectra.re[branch].assign(stride * static_cast<std::size_t>(count), 0.0);
    spectra.im[branch].assign(stride * static_cast<std::size_t>(count), 0.0);
    for (int p = 0; p < count; ++p) {
      std::fill(samples.begin(), samples.end(), 0.0);
      for (std::size_t j = 0; j < n; ++j) {
        const std::size_t tap = 2 * (static_cast<std::size_t>(first + p) * n + j) + static_cast<std::size_t>(branch);
        if (tap < taps.size()) {
          samples[j] = taps[tap];
        }
      }
      kernels.deinterleave(samples.data(), bins, evenRe.data(), oddIm.data());
      kernels.fft(plan, evenRe.data(), oddIm.data(), zRe.data(), zIm.data(), workRe.data(), workIm.data());
      zRe[n] = zRe[0];
      zIm[n] = zIm[0];
      kernels.realForwardSplit(plan, zRe.data(), zIm.data(), re.data(), im.data());
      for (std::size_t k = 0; k < n; ++k) {
        spectra.re[branch][static_cast<std::size_t>(p) * stride + k] = re[k] * scale;
        spectra.im[branch][static_cast<std::size_t>(p) * stride + k] = im[k] * scale;
      }
    }
  }
  return spectra;
}

} // namespace r8b::detail
