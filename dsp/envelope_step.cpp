// The choice between the levels' envelope steps.
#include "dsp/envelope_step.h"

namespace tes::dsp {

using orvane::simd::Level;

// Picks the step built for the requested level, but only on x86-64 and only when the processor
// supports that level; in every other case the baseline step is returned.
EnvelopeStep EnvelopeStepFor(Level level) noexcept {
#if defined(__x86_64__)
  if (orvane::simd::IsAvailable(level)) {
    switch (level) {
    case Level::kAvx512:
      return EnvelopeStepBuiltFor<Level::kAvx512>();
    case Level::kAvx2:
      return EnvelopeStepBuiltFor<Level::kAvx2>();
    // The baseline breaks out of the switch and falls through to the shared return below.
    case Level::kBaseline:
      break;
    }
  }
#endif
  return EnvelopeStepBuiltFor<Level::kBaseline>();
}

} // namespace tes::dsp
