#include "dsp/zero_cross_trigger.h"

#include <cmath>
#include <limits>

namespace tes::dsp {

namespace {

constexpr double kDcBlockerHz = 10.0;

// floor(sampleRate x holdSeconds); a product that is not positive (or NaN) gives 0 and one beyond size_t
// the largest count, instead of an undefined conversion.
std::size_t WholeSamples(double seconds, double sampleRate) noexcept {
  const double samples = std::floor(sampleRate * seconds);
  if (!(samples > 0.0)) {
    return 0;
  }
  constexpr auto kLargest = std::numeric_limits<std::size_t>::max();
  return samples >= static_cast<double>(kLargest) ? kLargest : static_cast<std::size_t>(samples);
}

} // namespace

ZeroCrossTrigger::ZeroCrossTrigger(double sampleRate, double cutoffHz, double holdSeconds, double threshold)
    : lowPass(kLowPass, sampleRate, cutoffHz), dcBlocker(kHighPass, sampleRate, kDcBlockerHz), threshold(threshold),
      holdSamples(WholeSamples(holdSeconds, sampleRate)) {}

void ZeroCrossTrigger::Process(double x) noexcept {
  // Quiet test on the raw input.
  if (holdSamples == 0) {
    quiet = true;
  } else if (std::abs(x) > threshold) {
    quietCount = 0;
    quiet = false;
  } else {
    ++quietCount;
    quiet = quietCount >= holdSamples;
  }

  // Crossing test on the band-limited signal; -0.0 counts as negative.
  const double y = dcBlocker.ProcessSample(lowPass.ProcessSample(x, 0), 0);
  const bool negative = std::signbit(y);
  // Only falling edges count (not negative to negative).
  const bool crossing = !wasNegative && negative;
  wasNegative = negative;
  if (crossing) {
    lastCrossing = sampleCount;
  }
  ++sampleCount;
}

void ZeroCrossTrigger::Reset() noexcept {
  sampleCount = 0;
  lastCrossing.reset();
  wasNegative = true;
  lowPass.Reset();
  dcBlocker.Reset();
  quietCount = 0;
}

void ZeroCrossTrigger::SetSampleRate(double sampleRate) noexcept {
  lowPass.SetSampleRate(sampleRate);
  dcBlocker.SetSampleRate(sampleRate);
  quietCount = 0;
}

} // namespace tes::dsp
