/*
 * Checks that each SIMD kernel level available on this processor resamples the same noise as the
 * baseline level, to within 1e-12 per output sample. For every host rate in the table it runs both
 * directions. Each run builds a fresh resampler under a scoped kernel level, and the whole output
 * streams are compared element by element.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tests/resample/noise.h"
#include "tests/resample/response_measurement.h"
#include "tests/resample/simd_levels.h"

namespace {

using orvane::simd::Level;
using r8b::CDSPResampler;

constexpr double kAttenuationDb = 184.48;

// The model's conversions: host rate, factor and transition band (percent), both directions.
struct Conversion {
  double hostRate;
  int factor;
  double band;
};
// Each band is (1 - 2 * edge / hostRate) * 100 for the pass-band edges used in the response test;
// 44100 with edge 20500 gives (1 - 41000 / 44100) * 100 = 7.0294...%.
constexpr Conversion kConversions[] = {
    {22050, 8, 1.0},  {32000, 8, 1.0}, {44100, 4, 7.0294784580498866}, {48000, 4, 12.5}, {88200, 2, 36.507936507936506},
    {96000, 2, 37.5},
};

std::vector<double> Convert(Level kernel, double source, double target, double band, const std::vector<double>& input,
                            int block) {
  const orvane::test::ScopedSimdLevel level(kernel);
  CDSPResampler resampler(source, target, block, band, kAttenuationDb, r8b::PhaseResponse::Linear);
  return orvane::test::Run(resampler, input, block);
}

// Every kernel computes the same stream as the baseline, to rounding: they differ only in the order of
// their sums.
TEST(ResamplerKernels, AgreeWithTheBaselineWithin1e12) {
  const std::vector<double> input = orvane::test::Noise(20000, 17);
  for (const Conversion& c : kConversions) {
    const double high = c.hostRate * c.factor;
    for (const bool up : {true, false}) {
      const double source = up ? c.hostRate : high;
      const double target = up ? high : c.hostRate;
      // Downsampling takes F times as many inputs per call, so the high-rate side always moves in
      // blocks of 512 * F samples.
      const int block = up ? 512 : 512 * c.factor;
      const std::vector<double> reference = Convert(Level::kBaseline, source, target, c.band, input, block);
      for (const Level kernel : orvane::test::KernelsHere()) {
        const std::vector<double> out = Convert(kernel, source, target, c.band, input, block);
        ASSERT_EQ(out.size(), reference.size());
        double worst = 0.0;
        for (std::size_t i = 0; i < out.size(); ++i) {
          worst = std::max(worst, std::abs(out[i] - reference[i]));
        }
        EXPECT_LE(worst, 1e-12) << orvane::simd::LevelName(kernel) << " " << source << " to " << target;
      }
    }
  }
}

} // namespace
