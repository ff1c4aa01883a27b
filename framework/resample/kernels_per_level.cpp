// The kernel table of one instruction set, built once per level (orvane_simd_kernels); kernels.cpp picks one.
#include "framework/resample/kernel_ops.h"

#include "framework/resample/kernel_table.h"

namespace r8b::detail {

template <>
const Kernels& KernelsBuiltFor<orvane::simd::kBuiltLevel>() noexcept {
  static constexpr Kernels kernels = simd::MakeKernels<orvane::simd::LevelOps>(orvane::simd::kBuiltLevel);
  return kernels;
}

} // namespace r8b::detail
