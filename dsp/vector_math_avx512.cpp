// Built with AVX-512F: used only on processors that have it (vector_math.cpp).
#include "dsp/vector_math_body.h"

namespace tes::dsp {

const VectorMath& Avx512VectorMath() noexcept { return Block<8>::kTable; }

} // namespace tes::dsp
