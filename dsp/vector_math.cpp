// The choice between the levels' tables.
#include "dsp/vector_math.h"

namespace tes::dsp {

using orvane::simd::Level;

const VectorMath& VectorMathFor(Level level) noexcept {
#if defined(__x86_64__)
  // A level the processor lacks, or the baseline itself, falls through to the baseline table,
  // which is the only one off x86-64.
  if (orvane::simd::IsAvailable(level)) {
    switch (level) {
    case Level::kAvx512:
      return VectorMathBuiltFor<Level::kAvx512>();
    case Level::kAvx2:
      return VectorMathBuiltFor<Level::kAvx2>();
    case Level::kBaseline:
      break;
    }
  }
#endif
  return VectorMathBuiltFor<Level::kBaseline>();
}

// Looks up the table again on each call, from the active level.
const VectorMath& ActiveVectorMath() noexcept { return VectorMathFor(orvane::simd::ActiveLevel()); }

} // namespace tes::dsp
