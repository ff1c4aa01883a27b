// The baseline and portable kernels (built for the target's baseline) and the choice between all of them.
#include "framework/resample/simd_ops.h"

#include "framework/resample/kernel_table.h"

namespace r8b::detail {

const Kernels& BaselineKernels() noexcept {
#if defined(__SSE2__)
  static constexpr Kernels kernels = simd::MakeKernels<simd::Sse2Ops>(SimdLevel::kBaseline);
#else
  static constexpr Kernels kernels = simd::MakeKernels<simd::ScalarOps>(SimdLevel::kBaseline);
#endif
  return kernels;
}

const Kernels& PortableKernels() noexcept {
  static constexpr Kernels kernels = simd::MakeKernels<simd::ScalarOps>(SimdLevel::kBaseline);
  return kernels;
}

const Kernels& KernelsFor(SimdLevel level) noexcept {
#if defined(__x86_64__)
  if (IsAvailable(level)) {
    switch (level) {
    case SimdLevel::kAvx512:
      return Avx512Kernels();
    case SimdLevel::kAvx2:
      return Avx2Kernels();
    case SimdLevel::kBaseline:
      break;
    }
  }
#endif
  return BaselineKernels();
}

const Kernels& ActiveKernels() noexcept { return KernelsFor(ActiveSimdLevel()); }

} // namespace r8b::detail
