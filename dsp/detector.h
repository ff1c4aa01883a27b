#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "dsp/audio_unit.h"
#include "dsp/delay_line.h"
#include "dsp/envelope_step.h"
#include "dsp/multi_channel_buffer.h"
#include "dsp/protocol.h"
#include "dsp/vector_math.h"

namespace tes::dsp {

// One smoothing stage of the detector: the mean of the last `window` inputs at constant cost per sample.
// The running sum (add the new input, subtract the one leaving) is replaced every `window` samples by a
// sum accumulated afresh, so rounding errors never pile up. Copyable; allocates only when built.
// A block's inputs are written straight after the longest window's worth of earlier ones, so that the input
// leaving the window is read in place: nothing is copied through a ring but that tail, once a block.
struct RunningMean {
  // Starts with zeros. The window is clamped to 1..longestWindow; room for blocks of up to maxFrames.
  RunningMean(std::size_t window, std::size_t longestWindow, std::size_t maxFrames);

  // audio thread. Where the block's inputs go, up to maxFrames of them, before their sums are taken.
  double* Inputs() noexcept { return inputs.data() + longest; }
  // audio thread, once a block's inputs are all taken: keeps the last longest-window inputs for the next.
  void EndBlock(std::size_t frames) noexcept;

  // audio thread. A new window that keeps the current mean. lastInput is the latest input processed: it
  // seeds the fresh sum, so that the first refresh after the change sums exactly `window` inputs (a fresh
  // sum started from 0 would miss one and pull the mean down for a window).
  void SetWindow(std::size_t newWindow, double lastInput) noexcept;

  std::size_t window;         // length of the mean, samples, at least 1
  std::size_t count;          // samples since `sum` was last refreshed
  double sum;                 // running sum of the last `window` inputs
  double freshSum;            // sum accumulated since the last refresh
  std::size_t longest;        // the longest window, samples
  std::vector<double> inputs; // the `longest` inputs before the block, oldest first, then the block's
};

// The gain computer of the look-ahead limiter. From the undelayed input it finds, per frame, how far the
// loudest channel exceeds the threshold, holds that peak ratio for attack + hold frames, releases it
// exponentially, smooths its onset through three running means of attack / 3 frames, and writes the
// reduction factor (1 or more) into the owner's gain-reduction vector and the gain (its reciprocal) into
// every output channel. Its alignment delay (lookahead - attack) plus the smoothing (under one attack)
// end before the look-ahead delay hands the peak to the amplifier, so the full reduction is already there.
// All lengths are samples at the detector's rate. Messages arrive only through HandleMessage.
class Detector final : public IAudioProcessor<double, LimiterProtocol> {
public:
  // gainReduction: the owner's vector, kept by pointer, at least maxFrames long; it must outlive the
  // detector. attackRange: smallest and largest attack, the largest being the lookahead; minAttack lies
  // inside it; at least one channel. Throws std::invalid_argument when these do not hold. Allocates
  // every buffer here.
  Detector(std::vector<double>* gainReduction, std::size_t minAttack,
           const std::pair<std::size_t, std::size_t>& attackRange, std::size_t hold, std::size_t channels,
           std::size_t maxFrames);

  // Messages reach the detector only through its limiter's HandleMessage.
  bool PushMessage(const Message& message) noexcept override;
  void DrainMessages() noexcept override {}

  // audio thread. 1 attack (clamped to the attack range), 2 release, 3 hold, 4 threshold; 0 and 5 nothing.
  // A threshold that is not finite and above 0 is ignored.
  void HandleMessage(const Message& message) noexcept override;

  // audio thread. Writes every element of the gain-reduction vector (1.0 beyond the block) and the same
  // gain into every output channel. Allocates nothing.
  void Process(const ProcessContext& context) noexcept override;

private:
  void SetAttack(std::size_t samples) noexcept;
  void SetHold(std::size_t samples) noexcept;
  // Keeps a hold in progress ending at the same distance from the new length's end, never below 0.
  void ResizeHold() noexcept;

  std::vector<double>* gainReduction;              // owner's vector: reduction factor per frame
  std::size_t channels;                            // input channels linked
  std::vector<double> magnitudes;                  // the loudest channel's magnitude per frame
  DelayLine alignDelay;                            // delays the magnitudes by lookahead - attack
  std::int32_t peakHoldLength;                     // attack + hold, frames
  EnvelopeState envelope;                          // the peak hold and the release, carried over blocks
  std::vector<RunningMean> stages;                 // the smoothing cascade, three stages
  double releaseCoefficient;                       // per-frame release factor
  double threshold;                                // linear threshold
  std::pair<std::size_t, std::size_t> attackRange; // smallest and largest attack (the lookahead)
  std::size_t attack;                              // current attack, frames
  std::size_t hold;                                // current hold, frames
  const VectorMath* vectorMath;                    // the block loops, for this processor
  EnvelopeStep envelopeStep;                       // the hold and release, for this processor
};

} // namespace tes::dsp
