#pragma once

namespace tes::dsp {

// The level the limiter model's soft saturation brings a sample of magnitude `magnitude` (>= threshold) to:
// the threshold plus a soft knee of about threshold / drive, shaped by u (u^2 + 27) / (9 u^2 + 27), a rational
// approximation of the hyperbolic tangent (close to it up to u = 3, rising slowly beyond), with
// u = (magnitude - threshold) x drive / threshold.
// threshold > 0, drive > 0.
constexpr double SaturatedLevel(double magnitude, double threshold, double drive) noexcept {
  const double slope = drive / threshold;
  const double u = (magnitude - threshold) * slope;
  return u * (u * u + 27.0) / (9.0 * u * u + 27.0) * (1.0 / slope) + threshold;
}

// magnitude / SaturatedLevel(magnitude, threshold, drive), the factor the saturation divides a sample by, over
// one common denominator: a single division (the loops' costliest step) instead of two, within a few rounding
// steps of the quotient. Exactly 1 at the threshold. The model's block loops compute it in this order.
constexpr double SaturationReduction(double magnitude, double threshold, double drive) noexcept {
  const double slope = drive / threshold;
  const double unslope = 1.0 / slope;
  const double u = (magnitude - threshold) * slope;
  const double knee = 9.0 * u * u + 27.0;
  return magnitude * knee / (u * (u * u + 27.0) * unslope + threshold * knee);
}

} // namespace tes::dsp
