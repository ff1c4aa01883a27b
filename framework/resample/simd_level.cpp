/*
 * Detects which instruction levels the processor runs and holds the active one in a process-wide
 * atomic. That level is chosen on first use from ORVANE_SIMD, or else is the widest available.
 * Names and levels map both ways through the one kLevels table, so SimdLevelNamed accepts exactly
 * what SimdLevelName returns. SetActiveSimdLevel replaces the choice later; loads and stores are
 * relaxed and order nothing but the level itself.
 */
#include "framework/resample/simd_level.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace r8b {
namespace {

bool ProcessorRuns(SimdLevel level) noexcept {
#if defined(__x86_64__) || defined(__i386__)
  // Fills the feature data that __builtin_cpu_supports reads, which may not be ready yet if this
  // runs during static initialisation.
  __builtin_cpu_init();
  switch (level) {
  case SimdLevel::kBaseline:
    return true;
  case SimdLevel::kAvx2:
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  case SimdLevel::kAvx512:
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  }
  return false;
#else
  return level == SimdLevel::kBaseline;
#endif
}

constexpr SimdLevel kLevels[] = {SimdLevel::kBaseline, SimdLevel::kAvx2, SimdLevel::kAvx512};

// kLevels runs narrowest first, so the last level the processor runs wins; the baseline always
// runs, so the result is at least that.
SimdLevel Widest() noexcept {
  SimdLevel widest = SimdLevel::kBaseline;
  for (const SimdLevel level : kLevels) {
    if (ProcessorRuns(level)) {
      widest = level;
    }
  }
  return widest;
}

SimdLevel PickAtFirstUse() noexcept {
  const SimdLevel widest = Widest();
  const char* forced = std::getenv(kSimdLevelVariable);
  if (forced == nullptr || *forced == '\0') {
    return widest;
  }
  const std::optional<SimdLevel> named = SimdLevelNamed(forced);
  if (named && ProcessorRuns(*named)) {
    return *named;
  }
  std::fprintf(stderr, "%s=%s: not a kernel this processor runs; using %s\n", kSimdLevelVariable, forced,
               SimdLevelName(widest));
  return widest;
}

std::atomic<SimdLevel>& Active() noexcept {
  // A function-local static, so the pick, its getenv and any stderr report happen once, on the
  // first call from any thread.
  static std::atomic<SimdLevel> level{PickAtFirstUse()};
  return level;
}

} // namespace

const char* SimdLevelName(SimdLevel level) noexcept {
  switch (level) {
  case SimdLevel::kAvx512:
    return "avx512";
  case SimdLevel::kAvx2:
    return "avx2";
  case SimdLevel::kBaseline:
    break;
  }
#if defined(__x86_64__)
  return "sse2";
#else
  return "portable";
#endif
}

std::optional<SimdLevel> SimdLevelNamed(std::string_view name) noexcept {
  for (const SimdLevel level : kLevels) {
    if (name == SimdLevelName(level)) {
      return level;
    }
  }
  return std::nullopt;
}

std::vector<SimdLevel> AvailableSimdLevels() {
  std::vector<SimdLevel> levels;
  for (const SimdLevel level : kLevels) {
    if (ProcessorRuns(level)) {
      levels.push_back(level);
    }
  }
  return levels;
}

bool IsAvailable(SimdLevel level) noexcept { return ProcessorRuns(level); }

SimdLevel ActiveSimdLevel() noexcept { return Active().load(std::memory_order_relaxed); }

bool SetActiveSimdLevel(SimdLevel level) noexcept {
  if (!ProcessorRuns(level)) {
    return false;
  }
  Active().store(level, std::memory_order_relaxed);
  return true;
}

} // namespace r8b
