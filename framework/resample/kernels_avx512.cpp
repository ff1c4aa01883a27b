// Built with AVX-512F: run only on processors that have it (see kernels.cpp).
#include "framework/resample/simd_ops.h"

#include "framework/resample/kernel_table.h"

namespace r8b::detail {

const Kernels& Avx512Kernels() noexcept {
  static constexpr Kernels kernels = simd::MakeKernels<simd::Avx512Ops>(SimdLevel::kAvx512);
  return kernels;
}

} // namespace r8b::detail
