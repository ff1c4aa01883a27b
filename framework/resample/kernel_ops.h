#pragma once

// The vector operations the resampler's kernels are written in (framework/simd/ops.h), named in the kernels'
// namespace. Kernel files include this first; the kernel templates (fir_kernel.h, fft_kernel.h,
// convolution_kernel.h) come after it.

#include "framework/simd/ops.h"

namespace r8b::simd {
using namespace orvane::simd;
} // namespace r8b::simd
