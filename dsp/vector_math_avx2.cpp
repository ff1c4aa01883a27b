// Built with AVX2: used only on processors that have it (vector_math.cpp).
#include "dsp/vector_math_body.h"

namespace tes::dsp {

const VectorMath& Avx2VectorMath() noexcept { return Block<4>::kTable; }

} // namespace tes::dsp
