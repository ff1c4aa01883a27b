// The portable kernels (built for the target's baseline) and the choice between the levels' tables.
#include "framework/resample/kernel_ops.h"

#include "framework/resample/kernel_table.h"

namespace r8b::detail {

using orvane::simd::Level;

const Kernels& PortableKernels() noexcept {
  static constexpr Kernels kernels = simd::MakeKernels<orvane::simd::ScalarOps>(Level::kBaseline);
  return kernels;
}

const Kernels& KernelsFor(Level level) noexcept {
#if defined(__x86_64__)
  if (orvane::simd::IsAvailable(level)) {
    switch (level) {
    case Level::kAvx512:
      return KernelsBuiltFor<Level::kAvx512>();
    case Level::kAvx2:
      return KernelsBuiltFor<Level::kAvx2>();
    case Level::kBaseline:
      break;
    }
  }
#endif
  return KernelsBuiltFor<Level::kBaseline>();
}

const Kernels& ActiveKernels() noexcept { return KernelsFor(orvane::simd::ActiveLevel()); }

} // namespace r8b::detail
