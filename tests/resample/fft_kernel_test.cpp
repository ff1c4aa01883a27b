/*
 * Checks each SIMD level's FFT kernels against a direct discrete Fourier transform computed in
 * long double. The complex forward and inverse transforms are tested for sizes 32 to 1024. The
 * real-signal path is tested too: 2 n samples are deinterleaved into an n-point complex transform,
 * split into the real spectrum, split back, inverse-transformed and interleaved again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "framework/resample/kernels.h"
#include "tests/resample/noise.h"
#include "tests/resample/simd_levels.h"

namespace {

using r8b::detail::FftPlan;
using r8b::detail::Kernels;
using Spectrum = std::vector<std::complex<long double>>;

// The transform by its definition, in long double.
Spectrum Dft(const std::vector<double>& re, const std::vector<double>& im, int sign) {
  const std::size_t n = re.size();
  Spectrum out(n);
  for (std::size_t k = 0; k < n; ++k) {
    std::complex<long double> sum = 0.0L;
    for (std::size_t j = 0; j < n; ++j) {
      // Reducing k j modulo n before scaling keeps the angle within one turn, so long double loses
      // no precision on large products; sign -1 is the forward direction, matching k.fft below.
      const long double angle = sign * 2.0L * std::numbers::pi_v<long double> * static_cast<long double>((k * j) % n) /
                                static_cast<long double>(n);
      sum += std::complex<long double>(re[j], im[j]) * std::polar(1.0L, angle);
    }
    out[k] = sum;
  }
  return out;
}

using orvane::test::Noise;

class FftKernel : public ::testing::TestWithParam<orvane::simd::Level> {
protected:
  void RealSignalThereAndBack(int n) const;

  // Bound once per test instance from the parameter, so each instance runs one level's kernel
  // table; its lanes value also builds every plan.
  const Kernels& k = r8b::detail::KernelsFor(GetParam());
};

TEST_P(FftKernel, ForwardAndInverseMatchTheDefinition) {
  for (const int n : {32, 64, 128, 256, 512, 1024}) {
    if (n < k.lanes * k.lanes) {
      continue; // below the plan's smallest size for this width
    }
    const FftPlan plan(n, k.lanes);
    const std::vector<double> re = Noise(static_cast<std::size_t>(n), 1);
    const std::vector<double> im = Noise(static_cast<std::size_t>(n), 2);
    std::vector<double> outRe(re.size()), outIm(re.size()), workRe(re.size()), workIm(re.size());
    for (const int sign : {-1, 1}) {
      (sign < 0 ? k.fft : k.inverseFft)(plan, re.data(), im.data(), outRe.data(), outIm.data(), workRe.data(),
                                        workIm.data());
      const Spectrum expected = Dft(re, im, sign);
      for (std::size_t i = 0; i < re.size(); ++i) {
        // The allowed error grows linearly with size: 1e-13 * 1024 is about 1e-10 for the largest
        // transform.
        ASSERT_NEAR(outRe[i], static_cast<double>(expected[i].real()), 1e-13 * n) << n << " bin " << i;
        ASSERT_NEAR(outIm[i], static_cast<double>(expected[i].imag()), 1e-13 * n) << n << " bin " << i;
      }
    }
  }
}

// 2 n real samples through an n-point transform and the split, then back: the packed spectrum holds twice
// the real transform (bin 0: the values at 0 and n), and the way back returns 4 n times the samples.
TEST_P(FftKernel, RealSignalsGoThereAndBack) {
  for (const int n : {4, 8, 16, 32, 64, 256}) {
    if (n >= k.lanes * k.lanes) {
      RealSignalThereAndBack(n);
    }
  }
}

void FftKernel::RealSignalThereAndBack(int n) const {
  SCOPED_TRACE(n);
  const FftPlan plan(n, k.lanes);
  const std::vector<double> x = Noise(std::size_t{2} * n, 3);
  // Eight spare entries past n leave room for index n, which receives a copy of bin 0 below.
  const std::size_t pad = static_cast<std::size_t>(n) + 8;
  std::vector<double> evenRe(pad), oddIm(pad), zRe(pad), zIm(pad), xRe(pad), xIm(pad), workRe(pad), workIm(pad);
  // Even samples go to the real part and odd samples to the imaginary part, packing 2 n reals into
  // n complex values.
  k.deinterleave(x.data(), n, evenRe.data(), oddIm.data());
  k.fft(plan, evenRe.data(), oddIm.data(), zRe.data(), zIm.data(), workRe.data(), workIm.data());
  // The split reads index n, so it gets bin 0 again, the value the periodic spectrum takes there.
  zRe[static_cast<std::size_t>(n)] = zRe[0];
  zIm[static_cast<std::size_t>(n)] = zIm[0];
  k.realForwardSplit(plan, zRe.data(), zIm.data(), xRe.data(), xIm.data());
  const Spectrum expected = Dft(x, std::vector<double>(x.size(), 0.0), -1);
  EXPECT_NEAR(xRe[0], 2.0 * static_cast<double>(expected[0].real()), 1e-11);
  // For real input, bins 0 and n of the 2 n-point spectrum are real, so the packed layout keeps
  // bin n's real part in bin 0's imaginary slot.
  EXPECT_NEAR(xIm[0], 2.0 * static_cast<double>(expected[static_cast<std::size_t>(n)].real()), 1e-11);
  for (std::size_t i = 1; i < static_cast<std::size_t>(n); ++i) {
    ASSERT_NEAR(xRe[i], 2.0 * static_cast<double>(expected[i].real()), 1e-11) << i;
    ASSERT_NEAR(xIm[i], 2.0 * static_cast<double>(expected[i].imag()), 1e-11) << i;
  }
  k.realInverseSplit(plan, xRe.data(), xIm.data(), zRe.data(), zIm.data());
  k.inverseFft(plan, zRe.data(), zIm.data(), evenRe.data(), oddIm.data(), workRe.data(), workIm.data());
  std::vector<double> back(x.size());
  k.interleave(evenRe.data(), oddIm.data(), n, back.data());
  for (std::size_t i = 0; i < x.size(); ++i) {
    // Dividing by 4 n undoes the round trip's gain, for example 16 when n is 4, before each sample
    // is compared with its original.
    ASSERT_NEAR(back[i] / (4.0 * n), x[i], 1e-14) << i;
  }
}

// One instance for each level that KernelsHere lists, named by KernelName.
INSTANTIATE_TEST_SUITE_P(Kernels, FftKernel, ::testing::ValuesIn(orvane::test::KernelsHere()),
                         [](const auto& info) { return orvane::test::KernelName(info.param); });

} // namespace
