#pragma once

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "framework/resample/cdsp_resampler.h"

namespace orvane::test {

// The resampler measured as the filter it is: the impulse response at the higher rate, and the magnitude
// response from it by FFT.
struct ImpulseResponse {
  std::vector<double> taps; // at the higher rate, DC gain 1
  long long centre = 0;     // the index the response should be symmetric about
};

inline std::vector<double> Run(r8b::CDSPResampler& resampler, const std::vector<double>& input, int block) {
  std::vector<double> output;
  for (std::size_t pos = 0; pos < input.size(); pos += static_cast<std::size_t>(block)) {
    const int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(block), input.size() - pos));
    double* out = nullptr;
    const int k = resampler.process(input.data() + pos, n, out);
    output.insert(output.end(), out, out + k);
  }
  return output;
}

// Up by F: an impulse at input 0 comes out as the interpolation filter, centred on output F * latency.
// Down by F: output m is the filter at F * m - p for an impulse at input p; F impulses fill every tap, and the
// centre sits on latency - (F / 2 + 1) mod F.
inline ImpulseResponse Measure(double sourceRate, double targetRate, double bandPercent, double attenuationDb) {
  r8b::CDSPResampler resampler(sourceRate, targetRate, 4096, bandPercent, attenuationDb, r8b::PhaseResponse::Linear);
  const int latency = resampler.getInLenBeforeOutPos(0);
  ImpulseResponse response;
  if (targetRate >= sourceRate) {
    const int factor = static_cast<int>(std::lround(targetRate / sourceRate));
    std::vector<double> input(static_cast<std::size_t>(2 * latency + 16), 0.0);
    input[0] = 1.0;
    response.taps = Run(resampler, input, 4096);
    for (double& t : response.taps) {
      t /= factor;
    }
    response.centre = static_cast<long long>(factor) * latency;
    return response;
  }
  const int factor = static_cast<int>(std::lround(sourceRate / targetRate));
  const int length = 2 * latency + 8 * factor;
  response.taps.assign(static_cast<std::size_t>(length) + static_cast<std::size_t>(factor), 0.0);
  for (int p = 0; p < factor; ++p) {
    resampler.clear();
    std::vector<double> input(static_cast<std::size_t>(length), 0.0);
    input[static_cast<std::size_t>(p)] = 1.0;
    const std::vector<double> out = Run(resampler, input, 4096);
    for (std::size_t m = 0; m < out.size(); ++m) {
      const long long index = static_cast<long long>(m) * factor - p + factor; // shifted to stay >= 0
      if (index >= 0 && index < static_cast<long long>(response.taps.size())) {
        response.taps[static_cast<std::size_t>(index)] = out[m];
      }
    }
  }
  response.centre = latency - (factor / 2 + 1) % factor + factor;
  return response;
}

inline void Fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) {
      j ^= bit;
    }
    j ^= bit;
    if (i < j) {
      std::swap(a[i], a[j]);
    }
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    for (std::size_t k = 0; k < len / 2; ++k) {
      // Twiddles straight from sin/cos (not a recurrence) keep the error near rounding.
      const double angle = -2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(len);
      const std::complex<double> w(std::cos(angle), std::sin(angle));
      for (std::size_t i = k; i < n; i += len) {
        const std::complex<double> u = a[i];
        const std::complex<double> v = a[i + len / 2] * w;
        a[i] = u + v;
        a[i + len / 2] = u - v;
      }
    }
  }
}

// |H| at bins k * rate / size for k <= size / 2, with the taps zero-padded to `size` (a power of two).
inline std::vector<double> MagnitudeSpectrum(const std::vector<double>& taps, std::size_t size) {
  std::vector<std::complex<double>> a(size);
  for (std::size_t i = 0; i < taps.size(); ++i) {
    a[i] = taps[i];
  }
  Fft(a);
  std::vector<double> magnitude(size / 2 + 1);
  for (std::size_t k = 0; k < magnitude.size(); ++k) {
    magnitude[k] = std::abs(a[k]);
  }
  return magnitude;
}

// |H(f)| at one frequency (fraction of the rate), summed in long double.
inline double MagnitudeAt(const std::vector<double>& taps, double frequency) {
  long double re = 0.0L;
  long double im = 0.0L;
  for (std::size_t i = 0; i < taps.size(); ++i) {
    const long double phase = 2.0L * std::numbers::pi_v<long double> * frequency * static_cast<long double>(i);
    re += taps[i] * std::cos(phase);
    im -= taps[i] * std::sin(phase);
  }
  return static_cast<double>(std::sqrt(re * re + im * im));
}

inline double Db(double magnitude) { return 20.0 * std::log10(std::max(magnitude, 1e-300)); }

} // namespace orvane::test
