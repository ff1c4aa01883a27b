// Built with AVX2 and FMA: run only on processors that have them (see kernels.cpp).
#include "framework/resample/simd_ops.h"

#include "framework/resample/kernel_table.h"

namespace r8b::detail {

const Kernels& Avx2Kernels() noexcept {
  static constexpr Kernels kernels = simd::MakeKernels<simd::Avx2Ops>(SimdLevel::kAvx2);
  return kernels;
}

} // namespace r8b::detail
