// Run with ORVANE_SIMD set to the argument: the library must use that kernel when the processor has it, and
// the widest one it has otherwise. Exits 0 when it does.
#include <cstdio>
#include <cstring>

#include "framework/resample/kernels.h"
#include "framework/simd/simd_level.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: simd_level_variable_test <value of ORVANE_SIMD>\n");
    return 2;
  }
  const std::vector<orvane::simd::Level> available = orvane::simd::AvailableLevels();
  const std::optional<orvane::simd::Level> named = orvane::simd::LevelNamed(argv[1]);
  const bool runs = named && orvane::simd::IsAvailable(*named);
  const orvane::simd::Level expected = runs ? *named : available.back();
  const orvane::simd::Level active = orvane::simd::ActiveLevel();
  const r8b::detail::Kernels& kernels = r8b::detail::ActiveKernels();
  std::printf("ORVANE_SIMD=%s: active %s, kernels %s\n", argv[1], orvane::simd::LevelName(active),
              orvane::simd::LevelName(kernels.level));
  return active == expected && kernels.level == expected ? 0 : 1;
}
