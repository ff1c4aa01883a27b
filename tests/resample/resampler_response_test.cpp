/*
 * Measures the resampler as a filter for each host rate, direction and available kernel. It takes
 * the impulse response at the higher rate and checks that it is symmetric about the centre the
 * latency promises. From its spectrum it then checks stop-band attenuation above the host Nyquist
 * frequency, pass-band flatness, no gain above 0 dB and at most 3 dB of loss at the pass-band
 * edge. Each case prints its figures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/resample/response_measurement.h"
#include "tests/resample/simd_levels.h"

namespace {

using orvane::test::Db;

constexpr double kAttenuationDb = 184.48;
constexpr double kRequiredDb = kAttenuationDb;
constexpr double kFlatnessDb = 0.001;

// The model's host rates with its oversampling factor and pass-band edge.
struct RateCase {
  double hostRate;
  int factor;
  double edge;
};
constexpr RateCase kRates[] = {
    {22050, 8, 10914.75}, {32000, 8, 15840}, {44100, 4, 20500}, {48000, 4, 21000},
    {88200, 2, 28000},    {96000, 2, 30000}, {40000, 4, 20500}, {41000, 4, 20500},
};

class ResamplerResponse : public ::testing::TestWithParam<std::tuple<RateCase, bool, orvane::simd::Level>> {};

TEST_P(ResamplerResponse, MeetsStopBandPassBandAndLinearPhase) {
  const auto [rate, up, kernel] = GetParam();
  const orvane::test::ScopedSimdLevel level(kernel);
  const double high = rate.hostRate * rate.factor;
  // Transition band in percent of the host rate: 48000 with edge 21000 gives (1 - 42000 / 48000) *
  // 100 = 12.5; 40000 with edge 20500 gives -2.5 and 41000 gives 0, and both of those take the
  // clamped edge below.
  const double band = (1.0 - 2.0 * rate.edge / rate.hostRate) * 100.0;
  // Where the edge is at or above the Nyquist frequency the band is raised to the smallest one.
  const double edge = band > r8b::CDSPResampler::kMinTransitionBandPercent
                          ? rate.edge
                          : rate.hostRate / 2.0 * (1.0 - r8b::CDSPResampler::kMinTransitionBandPercent / 100.0);
  const orvane::test::ImpulseResponse response = up ? orvane::test::Measure(rate.hostRate, high, band, kAttenuationDb)
                                                    : orvane::test::Measure(high, rate.hostRate, band, kAttenuationDb);
  const std::vector<double>& h = response.taps;

  // Linear phase: symmetric about the centre the latency promises.
  double peak = 0.0;
  for (const double t : h) {
    peak = std::max(peak, std::abs(t));
  }
  const auto at = [&](long long i) {
    return i >= 0 && i < static_cast<long long>(h.size()) ? h[static_cast<std::size_t>(i)] : 0.0;
  };
  EXPECT_NEAR(at(response.centre), *std::max_element(h.begin(), h.end()), 1e-15);
  for (long long k = 1; k < static_cast<long long>(h.size()); ++k) {
    ASSERT_NEAR(at(response.centre + k), at(response.centre - k), peak * 1e-13) << "tap offset " << k;
  }

  // Zero-pads to the next power of two at least eight times the tap count, for the radix-2 FFT and
  // finer bins; 1000 taps give 8192.
  std::size_t size = 1;
  while (size < 8 * h.size()) {
    size <<= 1;
  }
  const std::vector<double> magnitude = orvane::test::MagnitudeSpectrum(h, size);
  // The taps are at the higher rate, so bin k sits at k * high / size Hz.
  const double binHz = high / static_cast<double>(size);
  double worstStop = -400.0;
  double worstFlat = 0.0;
  double highest = -400.0;
  for (std::size_t k = 0; k < magnitude.size(); ++k) {
    const double f = static_cast<double>(k) * binHz;
    const double db = Db(magnitude[k]);
    highest = std::max(highest, db);
    if (f >= rate.hostRate / 2.0) {
      worstStop = std::max(worstStop, db);
    }
    // Flatness is checked only up to 90% of the edge, leaving the roll-off near it to the -3 dB
    // check below.
    if (f <= 0.9 * edge) {
      worstFlat = std::max(worstFlat, std::abs(db));
    }
  }
  EXPECT_LE(worstStop, -kRequiredDb);
  EXPECT_LE(worstFlat, kFlatnessDb);
  EXPECT_LE(highest, kFlatnessDb) << "the response rises above 0 dB";
  // The edge is measured exactly with a direct sum rather than at the nearest bin, as a fraction
  // of the high rate.
  const double edgeDb = Db(orvane::test::MagnitudeAt(h, edge / high));
  EXPECT_GE(edgeDb, -3.0);
  std::printf("%s %s %.0f: taps %zu, stop %.3f dB, flat %.6f dB, edge %.3f dB\n", orvane::simd::LevelName(kernel),
              up ? "up" : "down", rate.hostRate, h.size(), worstStop, worstFlat, edgeDb);
}

std::string CaseName(const ::testing::TestParamInfo<ResamplerResponse::ParamType>& info) {
  return std::to_string(static_cast<int>(std::get<0>(info.param).hostRate)) +
         (std::get<1>(info.param) ? "_up_" : "_down_") + orvane::test::KernelName(std::get<2>(info.param));
}

INSTANTIATE_TEST_SUITE_P(ModelRates, ResamplerResponse,
                         ::testing::Combine(::testing::ValuesIn(kRates), ::testing::Bool(),
                                            ::testing::ValuesIn(orvane::test::KernelsHere())),
                         CaseName);

} // namespace
