#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/resample/simd_level.h"

namespace orvane::test {

// Resamplers built while this lives use `level`; the level before comes back after.
class ScopedSimdLevel {
public:
  explicit ScopedSimdLevel(r8b::SimdLevel level) : previous(r8b::ActiveSimdLevel()) {
    EXPECT_TRUE(r8b::SetActiveSimdLevel(level)) << r8b::SimdLevelName(level);
  }
  ~ScopedSimdLevel() { r8b::SetActiveSimdLevel(previous); }
  ScopedSimdLevel(const ScopedSimdLevel&) = delete;
  ScopedSimdLevel& operator=(const ScopedSimdLevel&) = delete;

private:
  r8b::SimdLevel previous;
};

// Every kernel this processor runs, for parameterised suites.
inline std::vector<r8b::SimdLevel> KernelsHere() { return r8b::AvailableSimdLevels(); }

inline std::string KernelName(r8b::SimdLevel level) { return r8b::SimdLevelName(level); }

} // namespace orvane::test
