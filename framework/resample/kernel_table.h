/*
 * Builds at compile time a table of function pointers to one operations struct's kernel
 * instantiations, so choosing a level's table chooses all its routines together; the unnamed
 * namespace keeps each including file's copy private.
 */
#pragma once

// Fills a Kernels table from the templates; included by the kernel files after kernel_ops.h.

#include "framework/resample/convolution_kernel.h"
#include "framework/resample/fft_kernel.h"
#include "framework/resample/fir_kernel.h"
#include "framework/resample/kernels.h"

namespace r8b::simd {
namespace {

template <typename Ops>
constexpr r8b::detail::Kernels MakeKernels(orvane::simd::Level level) noexcept {
  static_assert(FirTile<Ops, true>() <= r8b::detail::kMaxFirTile);
  static_assert(FirTile<Ops, false>() <= r8b::detail::kMaxFirTile);
  static_assert(Ops::kLanes * ShortFirShape<Ops>::kVectors <= r8b::detail::kMaxFirTile);
  // The entries are positional and must follow the member order of Kernels. The threshold comes
  // out 0 for Avx512Ops, 160 for Avx2Ops, and 96 for Sse2Ops and ScalarOps.
  return r8b::detail::Kernels{
      level,
      Ops::kLanes,
      Ops::kRegisters >= 32    ? 0
      : Ops::kFusedMultiplyAdd ? 160
                               : 96,
      &Fir<Ops, true, false>,
      &Fir<Ops, true, true>,
      &DoublingFir<Ops, true>,
      &HalvingFir<Ops, true>,
      &Fir<Ops, false, false>,
      &Fir<Ops, false, true>,
      &DoublingFir<Ops, false>,
      &HalvingFir<Ops, false>,
      &AddInto<Ops>,
      &Fft<Ops>,
      &InverseFft<Ops>,
      &RealForwardSplit<Ops>,
      &RealInverseSplit<Ops>,
      &SplitTwoReal<Ops>,
      &JoinTwoReal<Ops>,
      &MultiplyAccumulate<Ops, 1, 2>,
      &MultiplyAccumulate<Ops, 2, 1>,
      &Deinterleave<Ops>,
      &Interleave<Ops>,
  };
}

} // namespace
} // namespace r8b::simd
