#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace r8b {

// The instruction sets the resampler's kernels are built for. The widest one the processor runs is picked
// once, when the library is first used; the environment variable ORVANE_SIMD (avx512, avx2 or sse2) forces a
// narrower one, so that every kernel can be tested and measured on one machine.
enum class SimdLevel {
  kBaseline, // x86-64's SSE2 (one lane on other processors)
  kAvx2,     // AVX2 with fused multiply-add
  kAvx512,   // AVX-512F
};

inline constexpr const char* kSimdLevelVariable = "ORVANE_SIMD";

// "sse2", "avx2", "avx512" ("portable" for the baseline off x86-64).
const char* SimdLevelName(SimdLevel level) noexcept;
std::optional<SimdLevel> SimdLevelNamed(std::string_view name) noexcept;

// The levels this processor runs, narrowest first; the baseline always.
std::vector<SimdLevel> AvailableSimdLevels();
bool IsAvailable(SimdLevel level) noexcept;

// any thread: the level resamplers built from now on use. Chosen at first use: ORVANE_SIMD when it names an
// available level, else the widest available (a value naming none is reported once on stderr).
SimdLevel ActiveSimdLevel() noexcept;

// Tests and benchmarks: resamplers built from now on use `level`; those built before keep theirs. False, and
// nothing changes, when the processor lacks it.
bool SetActiveSimdLevel(SimdLevel level) noexcept;

} // namespace r8b
