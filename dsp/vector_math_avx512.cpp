// Loops for AVX-512F: used only on processors that have it (vector_math.cpp).
#define ORVANE_VECTOR_MATH_TARGET __attribute__((target("avx512f")))
#include "dsp/vector_math_body.h"

namespace tes::dsp {

const VectorMath& Avx512VectorMath() noexcept { return Block<8>::kTable; }

} // namespace tes::dsp
