// Loops for AVX2: used only on processors that have it (vector_math.cpp).
#define ORVANE_VECTOR_MATH_TARGET __attribute__((target("avx2")))
#include "dsp/vector_math_body.h"

namespace tes::dsp {

const VectorMath& Avx2VectorMath() noexcept { return Block<4>::kTable; }

} // namespace tes::dsp
