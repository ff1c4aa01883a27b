#pragma once

#include <cstddef>
#include <optional>

#include "dsp/filter.h"

namespace tes::dsp {

// Finds where a signal last fell through zero and whether its raw input has stayed quiet. Crossings are
// taken after a low-pass at cutoffHz (the scopes give 20 Hz, so only the lowest band places the trigger)
// and a 10 Hz DC blocker (so an offset cannot hide every crossing). The owner calls Reset, feeds samples
// oldest first, then reads IsQuiet and LastCrossing. Editor thread only; allocates only when built.
class ZeroCrossTrigger {
public:
  // holdSeconds: how long the raw input must stay at or below `threshold` to count as quiet (rounded down
  // to whole samples; a hold below one sample makes every sample quiet).
  ZeroCrossTrigger(double sampleRate, double cutoffHz, double holdSeconds, double threshold);

  void Process(double x) noexcept;

  // Starts a new search: positions, filter states and the quiet count go back to the start; IsQuiet keeps
  // its value until the next sample.
  void Reset() noexcept;

  // For a new rate: both filters follow it (their states cleared) and the quiet count restarts. The hold
  // keeps its length in samples.
  void SetSampleRate(double sampleRate) noexcept;

  bool IsQuiet() const noexcept { return quiet; }
  // Sample index, counted from the last Reset, of the last crossing; empty when none.
  std::optional<std::size_t> LastCrossing() const noexcept { return lastCrossing; }
  std::size_t HoldSamples() const noexcept { return holdSamples; }

private:
  StateVariableFilter<double, 1> lowPass;
  DCBlocker<double, 1> dcBlocker;
  double threshold;                        // level at or below which a raw sample counts as quiet
  std::size_t holdSamples;                 // quiet samples in a row that make the signal quiet
  std::size_t quietCount = 0;              // quiet samples in a row so far
  std::size_t sampleCount = 0;             // samples processed since the last reset
  std::optional<std::size_t> lastCrossing; // since the last reset
  bool wasNegative = true;                 // sign of the previous filtered sample
  bool quiet = true;                       // the input has been quiet for holdSamples samples
};

} // namespace tes::dsp
