// The baseline loops (two lanes: every x86-64 processor's vectors) and the choice between the tables.
#include "dsp/vector_math.h"

#define ORVANE_VECTOR_MATH_TARGET
#include "dsp/vector_math_body.h"
#include "framework/resample/simd_level.h"

namespace tes::dsp {

const VectorMath& BaselineVectorMath() noexcept { return Block<2>::kTable; }

const VectorMath& ActiveVectorMath() noexcept {
#if defined(__x86_64__)
  switch (r8b::ActiveSimdLevel()) {
  case r8b::SimdLevel::kAvx512:
    return Avx512VectorMath();
  case r8b::SimdLevel::kAvx2:
    return Avx2VectorMath();
  case r8b::SimdLevel::kBaseline:
    break;
  }
#endif
  return BaselineVectorMath();
}

} // namespace tes::dsp
