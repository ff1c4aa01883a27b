/*
 * Decides which instruction-set level the vector kernels use, from what the processor reports and
 * the ORVANE_SIMD variable. ProcessorRuns is the one capability test, and Widest, AvailableLevels,
 * IsAvailable and SetActiveLevel all go through it, walking kLevels narrowest first. The active
 * level is one function-local static atomic, so the environment is read, and any complaint
 * printed, only on the first ActiveLevel or SetActiveLevel call; later SetActiveLevel calls
 * replace it with relaxed stores.
 */
#include "framework/simd/simd_level.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace orvane::simd {
namespace {

bool ProcessorRuns(Level level) noexcept {
#if defined(__x86_64__) || defined(__i386__)
  // Run before the supports queries so that they give answers even when this runs from a static
  // initializer.
  __builtin_cpu_init();
  switch (level) {
  case Level::kBaseline:
    return true;
  case Level::kAvx2:
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  case Level::kAvx512:
    // The widest level also requires the features of the AVX2 level.
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  }
  return false;
#else
  // Off x86, only the baseline runs.
  return level == Level::kBaseline;
#endif
}

constexpr Level kLevels[] = {Level::kBaseline, Level::kAvx2, Level::kAvx512};

// Keeps the last level that runs; because kLevels is narrowest first, an AVX2 machine without
// avx512f ends at kAvx2.
Level Widest() noexcept {
  Level widest = Level::kBaseline;
  for (const Level level : kLevels) {
    if (ProcessorRuns(level)) {
      widest = level;
    }
  }
  return widest;
}

Level PickAtFirstUse() noexcept {
  const Level widest = Widest();
  const char* forced = std::getenv(kLevelVariable);
  if (forced == nullptr || *forced == '\0') {
    return widest;
  }
  const std::optional<Level> named = LevelNamed(forced);
  // A known name the processor lacks, such as avx512 on an AVX2-only machine, falls through to the
  // message and the widest level.
  if (named && ProcessorRuns(*named)) {
    return *named;
  }
  std::fprintf(stderr, "%s=%s: not a kernel this processor runs; using %s\n", kLevelVariable, forced,
               LevelName(widest));
  return widest;
}

std::atomic<Level>& Active() noexcept {
  // Initialised exactly once, thread-safely, so the environment variable is read and any complaint
  // printed once.
  static std::atomic<Level> level{PickAtFirstUse()};
  return level;
}

} // namespace

const char* LevelName(Level level) noexcept {
  switch (level) {
  case Level::kAvx512:
    return "avx512";
  case Level::kAvx2:
    return "avx2";
  case Level::kBaseline:
    break;
  }
#if defined(__x86_64__)
  return "sse2";
#else
  return "portable";
#endif
}

std::optional<Level> LevelNamed(std::string_view name) noexcept {
  for (const Level level : kLevels) {
    if (name == LevelName(level)) {
      return level;
    }
  }
  return std::nullopt;
}

std::vector<Level> AvailableLevels() {
  std::vector<Level> levels;
  for (const Level level : kLevels) {
    if (ProcessorRuns(level)) {
      levels.push_back(level);
    }
  }
  return levels;
}

bool IsAvailable(Level level) noexcept { return ProcessorRuns(level); }

Level ActiveLevel() noexcept { return Active().load(std::memory_order_relaxed); }

bool SetActiveLevel(Level level) noexcept {
  if (!ProcessorRuns(level)) {
    return false;
  }
  Active().store(level, std::memory_order_relaxed);
  return true;
}

} // namespace orvane::simd
