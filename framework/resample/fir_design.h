#pragma once

#include <vector>

namespace r8b::design {

// Linear-phase low-pass filters by the Kaiser window method. Frequencies are fractions of the sample rate
// (0 to 0.5). Every filter has an odd number of taps, is symmetric, and so delays by (size - 1) / 2 samples.

// Kaiser's window parameter for a stop-band attenuation in dB.
double KaiserBeta(double attenuationDb) noexcept;

// Taps needed for the given attenuation across a transition of the given width (odd count).
int KaiserLength(double attenuationDb, double transitionWidth) noexcept;

// Windowed sinc: -6 dB at `cutoff`, DC gain `gain`.
std::vector<double> WindowedSinc(double cutoff, int length, double attenuationDb, double gain);

// A filter that is at most 3 dB down at `halfPowerEdge` and attenuates by at least `attenuationDb` from
// `stopEdge` on. Searches the widest transition (the shortest filter) that still keeps the edge.
std::vector<double> SharpLowpass(double halfPowerEdge, double stopEdge, double attenuationDb, double gain);

// Half-band filter (cut-off at a quarter of the rate, every second tap but the centre zero) flat up to
// `passEdge`, attenuating from 0.5 - passEdge on. Its length is 4k + 3, so the centre tap sits on an odd index.
std::vector<double> HalfBand(double passEdge, double attenuationDb, double gain);

// |H(f)| of a tap set, summed in long double.
double Magnitude(const std::vector<double>& taps, double frequency) noexcept;

} // namespace r8b::design
