#include "framework/resample/fir_design.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace r8b::design {
namespace {

// Designing a few dB past the requested attenuation covers the window formula's optimism.
constexpr double kAttenuationMarginDb = 10.0;
constexpr double kHalfPower = 0.70803501; // a hair above -3 dB

double BesselI0(double x) noexcept {
  // Power series; converges for every x the window uses (x <= beta < 30) well below double rounding.
  double sum = 1.0;
  double term = 1.0;
  const double quarterSquare = x * x * 0.25;
  for (int k = 1; k < 500; ++k) {
    term *= quarterSquare / (static_cast<double>(k) * static_cast<double>(k));
    sum += term;
    if (term < sum * 1e-21) {
      break;
    }
  }
  return sum;
}

double Sinc(double x) noexcept {
  if (x == 0.0) {
    return 1.0;
  }
  const double px = std::numbers::pi * x;
  return std::sin(px) / px;
}

} // namespace

double KaiserBeta(double attenuationDb) noexcept {
  if (attenuationDb > 50.0) {
    return 0.1102 * (attenuationDb - 8.7);
  }
  if (attenuationDb >= 21.0) {
    return 0.5842 * std::pow(attenuationDb - 21.0, 0.4) + 0.07886 * (attenuationDb - 21.0);
  }
  return 0.0;
}

int KaiserLength(double attenuationDb, double transitionWidth) noexcept {
  const double order = (attenuationDb - 7.95) / (2.285 * 2.0 * std::numbers::pi * transitionWidth);
  int length = static_cast<int>(std::ceil(order)) + 1;
  if (length % 2 == 0) {
    ++length;
  }
  return length < 3 ? 3 : length;
}

std::vector<double> WindowedSinc(double cutoff, int length, double attenuationDb, double gain) {
  std::vector<double> taps(static_cast<std::size_t>(length));
  const double beta = KaiserBeta(attenuationDb);
  const double centre = (length - 1) / 2.0;
  const double windowNorm = 1.0 / BesselI0(beta);
  for (int i = 0; i < length; ++i) {
    const double offset = i - centre;
    const double r = offset / centre;
    const double window = BesselI0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) * windowNorm;
    taps[static_cast<std::size_t>(i)] = 2.0 * cutoff * Sinc(2.0 * cutoff * offset) * window;
  }
  // Exact DC gain, and exact symmetry whatever the rounding of the two halves.
  long double sum = 0.0L;
  for (const double t : taps) {
    sum += t;
  }
  const double scale = gain / static_cast<double>(sum);
  for (int i = 0; i <= length / 2; ++i) {
    const double v = taps[static_cast<std::size_t>(i)] * scale;
    taps[static_cast<std::size_t>(i)] = v;
    taps[static_cast<std::size_t>(length - 1 - i)] = v;
  }
  return taps;
}

std::vector<double> SharpLowpass(double halfPowerEdge, double stopEdge, double attenuationDb, double gain) {
  const double designDb = attenuationDb + kAttenuationMarginDb;
  // The window's transition is centred on the cut-off; its upper end sits on the stop edge. A wider
  // transition is shorter but pulls the -3 dB point down: bisect for the widest that keeps the edge.
  const auto design = [&](double width) {
    return WindowedSinc(stopEdge - width / 2.0, KaiserLength(designDb, width), designDb, gain);
  };
  const auto keepsEdge = [&](double width) { return Magnitude(design(width), halfPowerEdge) >= kHalfPower * gain; };
  double narrow = (stopEdge - halfPowerEdge) * 0.5; // always keeps the edge
  // The transition starts no lower than 0.9 x the edge: the pass band stays flat up to there.
  double wide = std::min(stopEdge - 0.9 * halfPowerEdge, (stopEdge - halfPowerEdge) * 4.0);
  if (keepsEdge(wide)) {
    return design(wide);
  }
  for (int i = 0; i < 40 && wide - narrow > narrow * 1e-4; ++i) {
    const double mid = 0.5 * (narrow + wide);
    (keepsEdge(mid) ? narrow : wide) = mid;
  }
  return design(narrow);
}

std::vector<double> HalfBand(double passEdge, double attenuationDb, double gain) {
  const double designDb = attenuationDb + kAttenuationMarginDb;
  int length = KaiserLength(designDb, 0.5 - 2.0 * passEdge);
  while (length % 4 != 3) {
    length += 2; // stays odd
  }
  std::vector<double> taps = WindowedSinc(0.25, length, designDb, gain);
  const int centre = (length - 1) / 2;
  for (int i = 0; i < length; ++i) {
    if (i != centre && (i - centre) % 2 == 0) {
      taps[static_cast<std::size_t>(i)] = 0.0; // exact zeros, not rounding residue
    }
  }
  return taps;
}

double Magnitude(const std::vector<double>& taps, double frequency) noexcept {
  // The design only needs this near the pass band (the -3 dB point): a rotating phasor, set afresh every
  // 64 taps, is accurate to far better than that needs and much cheaper than a sine and cosine per tap.
  const double w = 2.0 * std::numbers::pi * frequency;
  const double stepRe = std::cos(w);
  const double stepIm = -std::sin(w);
  double re = 0.0;
  double im = 0.0;
  double pr = 1.0;
  double pi = 0.0;
  for (std::size_t i = 0; i < taps.size(); ++i) {
    if (i % 64 == 0) {
      pr = std::cos(w * static_cast<double>(i));
      pi = -std::sin(w * static_cast<double>(i));
    }
    re += taps[i] * pr;
    im += taps[i] * pi;
    const double next = pr * stepRe - pi * stepIm;
    pi = pr * stepIm + pi * stepRe;
    pr = next;
  }
  return std::sqrt(re * re + im * im);
}

} // namespace r8b::design
