// Run with ORVANE_SIMD set to the argument: the library must use that kernel when the processor has it, and
// the widest one it has otherwise. Exits 0 when it does.
#include <cstdio>
#include <cstring>

#include "framework/resample/kernels.h"
#include "framework/resample/simd_level.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: simd_level_variable_test <value of ORVANE_SIMD>\n");
    return 2;
  }
  const std::vector<r8b::SimdLevel> available = r8b::AvailableSimdLevels();
  const std::optional<r8b::SimdLevel> named = r8b::SimdLevelNamed(argv[1]);
  const bool runs = named && r8b::IsAvailable(*named);
  const r8b::SimdLevel expected = runs ? *named : available.back();
  const r8b::SimdLevel active = r8b::ActiveSimdLevel();
  const r8b::detail::Kernels& kernels = r8b::detail::ActiveKernels();
  std::printf("ORVANE_SIMD=%s: active %s, kernels %s\n", argv[1], r8b::SimdLevelName(active),
              r8b::SimdLevelName(kernels.level));
  return active == expected && kernels.level == expected ? 0 : 1;
}
