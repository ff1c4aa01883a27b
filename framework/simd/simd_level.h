#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace orvane::simd {

// The instruction sets the vector kernels (the resampler's, the limiter model's loops) are built for, each
// from one source by orvane_simd_kernels (cmake/OrvaneSimd.cmake). The widest one the processor runs is
// picked once, at first use; the environment variable ORVANE_SIMD (avx512, avx2 or sse2) forces a narrower
// one, so that every kernel can be tested and measured on one machine.
enum class Level {
  kBaseline, // x86-64's SSE2 (one lane on other processors)
  kAvx2,     // AVX2 with fused multiply-add
  kAvx512,   // AVX-512F
};

inline constexpr const char* kLevelVariable = "ORVANE_SIMD";

// "sse2", "avx2", "avx512" ("portable" for the baseline off x86-64).
const char* LevelName(Level level) noexcept;
std::optional<Level> LevelNamed(std::string_view name) noexcept;

// The levels this processor runs, narrowest first; the baseline always.
std::vector<Level> AvailableLevels();
bool IsAvailable(Level level) noexcept;

// any thread: the level kernels picked from now on use. Chosen at first use: ORVANE_SIMD when it names an
// available level, else the widest available (a value naming none is reported once on stderr).
Level ActiveLevel() noexcept;

// Tests and benchmarks: kernels picked from now on use `level`; units built before keep theirs. False, and
// nothing changes, when the processor lacks it.
bool SetActiveLevel(Level level) noexcept;

} // namespace orvane::simd
