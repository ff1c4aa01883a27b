/*
 * Checks each SIMD level's FIR kernels against a long double reference sum. The kernels covered
 * are the plain and accumulating symmetric filters, the doubling kernel that interleaves two
 * branches' outputs, and the halving kernels that add two branches. Lengths and output counts are
 * chosen around tile edges. Inputs hold count + length + kMaxFirTile samples and outputs count +
 * kMaxFirTile, so a tile running past count stays inside its buffer; only the first count outputs
 * are compared. A final test compares every level's halving kernel with two portable passes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "framework/resample/kernels.h"
#include "tests/resample/noise.h"
#include "tests/resample/simd_levels.h"

namespace {

using r8b::detail::Kernels;
using r8b::detail::kMaxFirTile;

// Adapts the shared noise helper to the int lengths and counts used throughout this file.
std::vector<double> Noise(int n, unsigned seed) { return orvane::test::Noise(static_cast<std::size_t>(n), seed); }

std::vector<double> SymmetricTaps(int length, unsigned seed) {
  std::vector<double> taps = Noise(length, seed);
  // Mirrors the first half onto the second; for an odd length the middle tap stays as drawn, so
  // length 5 gives taps[4] = taps[0] and taps[3] = taps[1].
  for (int i = 0; i < length / 2; ++i) {
    taps[static_cast<std::size_t>(length - 1 - i)] = taps[static_cast<std::size_t>(i)];
  }
  return taps;
}

// out[t] = sum of taps[i] x[t + i], in long double.
double Reference(const std::vector<double>& x, std::size_t t, const std::vector<double>& taps) {
  long double sum = 0.0L;
  for (std::size_t i = 0; i < taps.size(); ++i) {
    // Indexing runs forward over x[t + i], so output t needs samples t up to t + length - 1; with
    // symmetric taps this equals the convolution.
    sum += static_cast<long double>(taps[i]) * x[t + i];
  }
  return static_cast<double>(sum);
}

class FirKernel : public ::testing::TestWithParam<orvane::simd::Level> {
protected:
  const Kernels& k = r8b::detail::KernelsFor(GetParam());
};

// Lengths around the change of tile shape for short filters, odd and even, and the stages' own; counts that
// end inside a tile.
constexpr int kLengths[] = {1, 2, 19, 20, 27, 28, 46, 47, 48, 49, 61, 124};
constexpr int kCounts[] = {1, 37, 512};

TEST_P(FirKernel, SymmetricSumsMatchTheDefinition) {
  for (const int length : kLengths) {
    for (const int count : kCounts) {
      const std::vector<double> taps = SymmetricTaps(length, 3);
      // Separate seeds keep the taps, the input and the preset output unrelated to one another.
      const std::vector<double> x = Noise(count + length + kMaxFirTile, 5);
      const std::vector<double> before = Noise(count + kMaxFirTile, 7);
      std::vector<double> out(before.size());
      // Starting the accumulating kernel on noise shows that it adds to what the output holds
      // rather than overwriting it.
      std::vector<double> added = before;
      k.symmetricFir(x.data(), count, taps.data(), length, out.data());
      k.symmetricFirAdd(x.data(), count, taps.data(), length, added.data());
      for (std::size_t t = 0; t < static_cast<std::size_t>(count); ++t) {
        const double expected = Reference(x, t, taps);
        ASSERT_NEAR(out[t], expected, 1e-13) << "length " << length << " count " << count << " output " << t;
        // Both kernels see the same input and taps, so the accumulated output must exceed the
        // plain one by exactly the preset value, within rounding.
        ASSERT_NEAR(added[t], before[t] + expected, 1e-13)
            << "length " << length << " count " << count << " output " << t;
      }
    }
  }
}

TEST_P(FirKernel, DoublingInterleavesBothBranches) {
  // A half-band filter's branches (a short one and a single tap), a sharp filter's, and one either side of the
  // short shape's limit.
  constexpr int kBranches[][2] = {{28, 1}, {20, 1}, {124, 123}, {47, 48}, {1, 1}};
  for (const auto& lengths : kBranches) {
    for (const int count : kCounts) {
      const std::vector<double> taps0 = SymmetricTaps(lengths[0], 11);
      const std::vector<double> taps1 = SymmetricTaps(lengths[1], 13);
      const std::vector<double> x0 = Noise(count + lengths[0] + kMaxFirTile, 17);
      const std::vector<double> x1 = Noise(count + lengths[1] + kMaxFirTile, 19);
      // The doubling kernel produces two outputs per input step: branch 0 at even indices and
      // branch 1 at odd ones, so the buffer is twice the padded count.
      std::vector<double> out(2 * static_cast<std::size_t>(count + kMaxFirTile));
      k.doublingFir(x0.data(), taps0.data(), lengths[0], x1.data(), taps1.data(), lengths[1], count, out.data());
      for (std::size_t t = 0; t < static_cast<std::size_t>(count); ++t) {
        ASSERT_NEAR(out[2 * t], Reference(x0, t, taps0), 1e-13) << lengths[0] << "/" << lengths[1] << " output " << t;
        ASSERT_NEAR(out[2 * t + 1], Reference(x1, t, taps1), 1e-13)
            << lengths[0] << "/" << lengths[1] << " output " << t;
      }
    }
  }
}

TEST_P(FirKernel, HalvingSumsBothBranches) {
  // A half-band filter's branches with the single tap second or first, a sharp filter's, either side of the
  // short shape's limit, and single taps on both.
  constexpr int kBranches[][2] = {{28, 1}, {1, 20}, {47, 1}, {61, 1}, {124, 123}, {47, 48}, {19, 27}, {1, 1}};
  for (const bool symmetric : {true, false}) {
    // Both halving kernels share one signature, which lets the same loop drive them; halvingFirAny
    // also gets plain noise taps, so it cannot rely on symmetry.
    const auto halving = symmetric ? k.halvingFir : k.halvingFirAny;
    for (const auto& lengths : kBranches) {
      for (const int count : kCounts) {
        const std::vector<double> taps0 = symmetric ? SymmetricTaps(lengths[0], 23) : Noise(lengths[0], 23);
        const std::vector<double> taps1 = symmetric ? SymmetricTaps(lengths[1], 29) : Noise(lengths[1], 29);
        const std::vector<double> x0 = Noise(count + lengths[0] + kMaxFirTile, 31);
        const std::vector<double> x1 = Noise(count + lengths[1] + kMaxFirTile, 37);
        std::vector<double> out(static_cast<std::size_t>(count + kMaxFirTile));
        halving(x0.data(), taps0.data(), lengths[0], x1.data(), taps1.data(), lengths[1], count, out.data());
        for (std::size_t t = 0; t < static_cast<std::size_t>(count); ++t) {
          // The two branch sums are added in long double and rounded once, so the expected value
          // carries a single rounding.
          const double expected = static_cast<double>(static_cast<long double>(Reference(x0, t, taps0)) +
                                                      static_cast<long double>(Reference(x1, t, taps1)));
          ASSERT_NEAR(out[t], expected, 1e-13)
              << (symmetric ? "symmetric " : "any ") << lengths[0] << "/" << lengths[1] << " output " << t;
        }
      }
    }
  }
}

// The halving kernels of every level agree within rounding, and with the two passes they replace.
TEST(FirKernels, HalvingAgreesAcrossLevelsAndWithTwoPasses) {
  constexpr int kBranches[][2] = {{28, 1}, {1, 20}, {124, 123}, {47, 48}};
  constexpr int count = 300;
  for (const auto& lengths : kBranches) {
    const std::vector<double> taps0 = SymmetricTaps(lengths[0], 41);
    const std::vector<double> taps1 = SymmetricTaps(lengths[1], 43);
    const std::vector<double> x0 = Noise(count + lengths[0] + kMaxFirTile, 47);
    const std::vector<double> x1 = Noise(count + lengths[1] + kMaxFirTile, 53);
    // Here the portable kernels' plain pass followed by their accumulating pass provides the
    // reference, in place of the long double sum.
    const Kernels& portable = r8b::detail::PortableKernels();
    std::vector<double> twoPasses(static_cast<std::size_t>(count + kMaxFirTile));
    portable.symmetricFir(x0.data(), count, taps0.data(), lengths[0], twoPasses.data());
    // The accumulating pass adds branch 1 onto branch 0's outputs in the same buffer, which is the
    // sum the halving kernel computes in one pass.
    portable.symmetricFirAdd(x1.data(), count, taps1.data(), lengths[1], twoPasses.data());
    for (const orvane::simd::Level level : orvane::test::KernelsHere()) {
      const Kernels& k = r8b::detail::KernelsFor(level);
      std::vector<double> out(twoPasses.size());
      k.halvingFir(x0.data(), taps0.data(), lengths[0], x1.data(), taps1.data(), lengths[1], count, out.data());
      for (std::size_t t = 0; t < static_cast<std::size_t>(count); ++t) {
        // The bound is 1e-12 rather than 1e-13, since both sides round in double and may sum in
        // different orders.
        ASSERT_NEAR(out[t], twoPasses[t], 1e-12)
            << orvane::test::KernelName(level) << " " << lengths[0] << "/" << lengths[1] << " output " << t;
      }
    }
  }
}

// One instance for each level that KernelsHere lists, named by KernelName.
INSTANTIATE_TEST_SUITE_P(Kernels, FirKernel, ::testing::ValuesIn(orvane::test::KernelsHere()),
                         [](const auto& info) { return orvane::test::KernelName(info.param); });

} // namespace
