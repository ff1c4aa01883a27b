// The plug-in's output for loud stereo signals: the same whatever the host's block size and whichever
// resampler kernel runs, and for one of them, driven and saturated, the same as it has always given. VST3 only: the
// values were recorded with its double-precision parameter changes (VST2 sends them in single precision).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvane_test_host.h"
#include "tests/resample/simd_levels.h"

namespace tes::test {
namespace {

constexpr double kTolerance = 1e-12;

// Peaks above full scale on the left; a right channel that jumps between loud and quiet, so the limiter
// both holds and releases.
StereoSignal LoudSignal(double rate) {
  const auto frames = static_cast<std::size_t>(0.3 * rate);
  StereoSignal signal{std::vector<double>(frames), std::vector<double>(frames)};
  for (std::size_t i = 0; i < frames; ++i) {
    const double phase = 2.0 * std::numbers::pi * static_cast<double>(i) / rate;
    signal.left[i] = 1.6 * std::sin(997.0 * phase) + 0.3 * std::sin(7001.0 * phase);
    signal.right[i] = 0.9 * std::sin(441.0 * phase) * (i % 3000 < 1500 ? 2.0 : 0.2);
  }
  return signal;
}

// Mastering-level material at the default threshold: tone bursts 6 and 12 dB over full scale, then square
// waves 11 dB over it. Their peaks repeat, equal but for rounding, and the bursts end within a hold.
StereoSignal RepeatingPeaks(double rate) {
  const auto frames = static_cast<std::size_t>(0.3 * rate);
  const auto burst = static_cast<std::size_t>(0.05 * rate);
  StereoSignal signal{std::vector<double>(frames), std::vector<double>(frames)};
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    if (i < frames / 2) {
      const bool on = (i / burst) % 2 == 0;
      signal.left[i] = (on ? 2.0 : 0.05) * std::sin(2.0 * std::numbers::pi * 1000.0 * t);
      signal.right[i] = (on ? 4.0 : 0.05) * std::sin(2.0 * std::numbers::pi * 440.0 * t);
    } else {
      signal.left[i] = std::fmod(t * 100.0, 1.0) < 0.5 ? 3.5 : -3.5;
      signal.right[i] = std::fmod(t * 441.0, 1.0) < 0.5 ? 3.5 : -3.5;
    }
  }
  return signal;
}

StereoSignal Render(double rate, int block, const StereoSignal& input, bool saturated) {
  OrvaneTestHost host(rate, block);
  if (saturated) {
    host.QueueParam(kParamSaturate, 1.0);
    host.QueueParam(kParamDrive, 6.0);
  }
  StereoSignal output = host.Run(input);
  EXPECT_EQ(host.AudioThreadAllocations(), 0u);
  return output;
}

StereoSignal Render(double rate, int block) { return Render(rate, block, LoudSignal(rate), true); }

double LargestDifference(const StereoSignal& a, const StereoSignal& b) {
  double largest = 0.0;
  for (std::size_t i = 0; i < a.left.size(); ++i) {
    largest = std::max({largest, std::abs(a.left[i] - b.left[i]), std::abs(a.right[i] - b.right[i])});
  }
  return largest;
}

// Output samples at a quarter, half, three quarters and the end of the signal: left, then right.
std::array<double, 8> Landmarks(const StereoSignal& output) {
  const std::size_t n = output.left.size();
  std::array<double, 8> values{};
  const std::size_t at[4] = {n / 4, n / 2, 3 * n / 4, n - 1};
  for (std::size_t k = 0; k < 4; ++k) {
    values[k] = output.left[at[k]];
    values[4 + k] = output.right[at[k]];
  }
  return values;
}

struct RateCase {
  double rate;
  std::array<double, 8> recorded; // Landmarks of the output at 512-frame blocks, baseline kernel
};

const RateCase kRates[] = {
    {22050,
     {-1.5017849836405887e-05, -0.77322116306038369, 0.26009623016612288, 0.59081730581980174, -2.4506103811419315e-06,
      -0.59733875570496597, -0.083386322458525064, -0.086769226301745744}},
    {32000,
     {-0.51713238942321083, -0.40333553521806381, 0.60027346538819282, 0.71726112237671635, -0.44378704227906174,
      -0.0060788996702283455, 0.03386363329533084, 0.61531801428163557}},
    {44100,
     {-0.8682628020671932, -0.27878501005887651, 0.59396746780987475, 0.13006059785734789, 0.04081319446787228,
      0.73599157567795848, 0.84310786643653823, 0.81224918338031138}},
    {48000,
     {-0.42204858914382937, -0.71581054818814194, 0.2181414503375661, 0.77109898825290923, 0.23365436067808837,
      0.59104681208455923, 0.80019622904404963, 0.085443095106666603}},
    {88200,
     {0.39078885441008149, -0.53603974973625212, -0.396632948053527, 0.64046370541487008, -0.027436762472978642,
      0.37670658986762973, 0.68267622830522456, 0.08436017984978865}},
    {96000,
     {0.5344075023582705, -0.47922985987551642, -0.86318795650382563, 0.010402957843502404, 0.16716010702175677,
      0.054359346175216608, 0.77034331615185514, 0.84871200932058266}},
    {176400,
     {-0.7320869886876239, -0.18383000199671817, 0.79225968804112878, 0.5846760777088067, 0.79821686924951518,
      0.059881097873897685, 0.022598903910175931, -0.16251647805650626}},
    {192000,
     {-0.71816303462854114, -0.18068602723203911, 0.79359014988812471, 0.60144209629396606, 0.080193048350792356,
      0.58906407090120927, 0.21969829047909459, -0.016989814644963443}},
};

void PrintTo(const RateCase& c, std::ostream* os) { *os << c.rate << " Hz"; }

class OrvaneOutput : public ::testing::TestWithParam<RateCase> {};

TEST_P(OrvaneOutput, SameForEveryBlockSizeAndKernel) {
  const RateCase& c = GetParam();
  StereoSignal reference;
  {
    const orvane::test::ScopedSimdLevel level(orvane::simd::Level::kBaseline);
    reference = Render(c.rate, 512);
  }
  const std::array<double, 8> landmarks = Landmarks(reference);
  for (std::size_t k = 0; k < landmarks.size(); ++k) {
    EXPECT_NEAR(landmarks[k], c.recorded[k], kTolerance) << "landmark " << k;
  }
  for (const orvane::simd::Level kernel : orvane::test::KernelsHere()) {
    const orvane::test::ScopedSimdLevel level(kernel);
    for (const int block : {1, 100, 512, 4096}) {
      EXPECT_LE(LargestDifference(Render(c.rate, block), reference), kTolerance)
          << orvane::simd::LevelName(kernel) << ", blocks of " << block;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryRate, OrvaneOutput, ::testing::ValuesIn(kRates),
                         [](const ::testing::TestParamInfo<RateCase>& info) {
                           return std::to_string(static_cast<int>(info.param.rate));
                         });

// Peaks that repeat exactly differ between kernels in their last bits only: the limiter must hold them alike.
class OrvaneRepeatingPeaks : public ::testing::TestWithParam<double> {};

TEST_P(OrvaneRepeatingPeaks, SameForEveryBlockSizeAndKernel) {
  const double rate = GetParam();
  const StereoSignal input = RepeatingPeaks(rate);
  StereoSignal reference;
  {
    const orvane::test::ScopedSimdLevel level(orvane::simd::Level::kBaseline);
    reference = Render(rate, 512, input, false);
  }
  for (const orvane::simd::Level kernel : orvane::test::KernelsHere()) {
    const orvane::test::ScopedSimdLevel level(kernel);
    for (const int block : {1, 100, 512, 4096}) {
      EXPECT_LE(LargestDifference(Render(rate, block, input, false), reference), kTolerance)
          << orvane::simd::LevelName(kernel) << ", blocks of " << block;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(LoudRates, OrvaneRepeatingPeaks, ::testing::Values(32000.0, 44100.0, 48000.0, 96000.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                           return std::to_string(static_cast<int>(info.param));
                         });

} // namespace
} // namespace tes::test
