// The envelope step of envelope_step.h for one instruction set, built once per level (orvane_simd_kernels);
// envelope_step.cpp picks one. Built without contraction: the only fused multiply-add is the one written here.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "dsp/envelope_step.h"
#include "framework/simd/ops.h"

namespace tes::dsp {
namespace {

// A peak less than this factor above another is the same peak to the hold: the oversampled signal's last
// bits depend on the resampler's kernel (and on its build), and a hold that restarted on one kernel but not on
// another would move the gain for a whole hold. Far above that rounding, far below anything audible.
constexpr double kSamePeak = 1.0 + 1e-9;

// The release from above the level: (released - level) is rounded, never below 0, and its product with the
// coefficient is positive or 0, so the fall never ends below the level. Fused, the product is exact and
// only the sum rounds, which keeps that; the chain from frame to frame is then two operations, not three.
[[gnu::always_inline]] inline double ReleaseToward(double released, double level, double coefficient) noexcept {
#if ORVANE_SIMD_LEVEL != 0
  return std::fma(released - level, coefficient, level);
#else
  return (released - level) * coefficient + level;
#endif
}

void StepEnvelope(EnvelopeState& state, const double* ratios, double* out, std::size_t frames, std::int32_t length,
                  double coefficient) noexcept {
  // The state in locals, so that the stores to out leave it in registers.
  std::int32_t counter = state.counter;
  double held = state.held;
  double next = state.next;
  double released = state.released;
  for (std::size_t j = 0; j < frames; ++j) {
    const double x = ratios[j];
    double level;
    if (x > held * kSamePeak) {
      counter = length;
      next = 0.0;
      held = x;
      level = x;
    } else if (counter != 0) {
      // The same peak again (or a lower one) holds on; the held level is never below it.
      --counter;
      next = x > next ? x : next;
      held = x > held ? x : held;
      level = held;
    } else {
      // The hold ends with this frame: the largest ratio met meanwhile is held next, held afresh from this
      // frame only when this frame is a new peak.
      level = x > next ? x : next;
      held = level;
      if (x > next * kSamePeak) {
        next = 0.0;
        counter = length;
      } else {
        next = x;
        counter = length - 1;
      }
    }
    // Instant attack, exponential fall. At or below the level the fall lands on the level itself; above it,
    // it never ends below the level (ReleaseToward). Neither case needs the larger of the two, whose latency
    // would add to the chain from frame to frame.
    if (level >= released) {
      released = level;
    } else {
      released = ReleaseToward(released, level, coefficient);
    }
    out[j] = released;
  }
  state = EnvelopeState{counter, held, next, released};
}

} // namespace

template <>
EnvelopeStep EnvelopeStepBuiltFor<orvane::simd::kBuiltLevel>() noexcept {
  return &StepEnvelope;
}

} // namespace tes::dsp
