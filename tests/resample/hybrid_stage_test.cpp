#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "framework/resample/hybrid_polyphase_stage.h"
#include "framework/resample/kernels.h"
#include "tests/resample/noise.h"
#include "tests/resample/simd_levels.h"

namespace {

using r8b::detail::HybridPolyphaseStage;

constexpr int kBlock = 32;
constexpr int kLongestCall = 71; // calls of 1 .. 71 inputs: every offset into a block, across two of them

using orvane::test::Noise;

std::vector<double> SymmetricTaps(std::size_t length, unsigned seed) {
  std::vector<double> taps = Noise(length, seed);
  for (std::size_t i = 0; i < length / 2; ++i) {
    taps[length - 1 - i] = taps[i] * 0.01;
    taps[i] *= 0.01;
  }
  return taps;
}

// (taps * x)[n], x zero before its start, in long double.
double Convolved(const std::vector<double>& taps, const std::vector<double>& x, long long n) {
  long double sum = 0.0L;
  for (std::size_t k = 0; k < taps.size(); ++k) {
    const long long at = n - static_cast<long long>(k);
    if (at >= 0 && at < static_cast<long long>(x.size())) {
      sum += static_cast<long double>(taps[k]) * x[static_cast<std::size_t>(at)];
    }
  }
  return static_cast<double>(sum);
}

// The kernels that build the stage (the others' transforms need longer blocks).
std::vector<orvane::simd::Level> KernelsRunningTheStage() {
  std::vector<orvane::simd::Level> levels = orvane::test::KernelsHere();
  std::erase_if(levels,
                [](orvane::simd::Level level) { return r8b::detail::KernelsFor(level).hybridSharpBranchTaps == 0; });
  return levels;
}

// The calls' lengths: 1, 2, ..., kLongestCall, 1, 2, ... until the input is used up.
template <typename Call>
void InCallsOfEveryLength(std::size_t total, Call&& call) {
  std::size_t done = 0;
  for (int n = 1; done < total; n = n == kLongestCall ? 1 : n + 1) {
    const int length = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(n), total - done));
    call(done, length);
    done += static_cast<std::size_t>(length);
  }
}

class HybridStage : public ::testing::TestWithParam<std::tuple<int, orvane::simd::Level>> {
protected:
  const std::vector<double> taps = SymmetricTaps(static_cast<std::size_t>(std::get<0>(GetParam())), 5);
  const r8b::detail::Kernels& kernels = r8b::detail::KernelsFor(std::get<1>(GetParam()));
};

// Up: output 2 t + r is branch r over the inputs up to t, that is (taps * the zero-stuffed input)[2 t + r].
TEST_P(HybridStage, DoublingMatchesTheDirectConvolutionInCallsOfAnyLength) {
  const std::vector<double> input = Noise(1500, 9);
  std::vector<double> stuffed(2 * input.size(), 0.0);
  for (std::size_t t = 0; t < input.size(); ++t) {
    stuffed[2 * t] = input[t];
  }
  HybridPolyphaseStage stage(HybridPolyphaseStage::Design(taps, true, kBlock), kernels, kLongestCall);
  std::vector<double> out(2 * kLongestCall + 2 * r8b::detail::kMaxFirTile);
  double worst = 0.0;
  InCallsOfEveryLength(input.size(), [&](std::size_t at, int length) {
    stage.Process(input.data() + at, length, out.data());
    for (int i = 0; i < 2 * length; ++i) {
      const long long n = 2 * static_cast<long long>(at) + i;
      worst = std::max(worst, std::abs(out[static_cast<std::size_t>(i)] - Convolved(taps, stuffed, n)));
    }
  });
  EXPECT_LE(worst, 1e-12);
}

// Down: output m, once input 2 m + 1 is in, is (taps * input)[2 m + 1].
TEST_P(HybridStage, HalvingMatchesTheDirectConvolutionInCallsOfAnyLength) {
  const std::vector<double> input = Noise(3000, 13);
  HybridPolyphaseStage stage(HybridPolyphaseStage::Design(taps, false, kBlock), kernels, kLongestCall);
  long long outputs = 0;
  double worst = 0.0;
  InCallsOfEveryLength(input.size(), [&](std::size_t at, int length) {
    const double* out = nullptr;
    const int count = stage.Process(input.data() + at, length, out);
    ASSERT_EQ(outputs + count, static_cast<long long>(at + static_cast<std::size_t>(length)) / 2);
    for (int i = 0; i < count; ++i, ++outputs) {
      worst = std::max(worst, std::abs(out[i] - Convolved(taps, input, 2 * outputs + 1)));
    }
  });
  EXPECT_LE(worst, 1e-12);
}

// 67 and 131 taps: one and two later partitions, the last with two taps; 247 and 417, the lengths of the
// model's 48 and 44.1 kHz filters: three full ones, and six with the last about half full.
std::string CaseName(const ::testing::TestParamInfo<HybridStage::ParamType>& info) {
  return std::to_string(std::get<0>(info.param)) + "_taps_" + orvane::test::KernelName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Lengths, HybridStage,
                         ::testing::Combine(::testing::Values(67, 131, 247, 417),
                                            ::testing::ValuesIn(KernelsRunningTheStage())),
                         CaseName);

} // namespace
