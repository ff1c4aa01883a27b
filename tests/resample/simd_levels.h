#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/simd/simd_level.h"

namespace orvane::test {

// Resamplers built while this lives use `level`; the level before comes back after.
class ScopedSimdLevel {
public:
  explicit ScopedSimdLevel(orvane::simd::Level level) : previous(orvane::simd::ActiveLevel()) {
    EXPECT_TRUE(orvane::simd::SetActiveLevel(level)) << orvane::simd::LevelName(level);
  }
  ~ScopedSimdLevel() { orvane::simd::SetActiveLevel(previous); }
  ScopedSimdLevel(const ScopedSimdLevel&) = delete;
  ScopedSimdLevel& operator=(const ScopedSimdLevel&) = delete;

private:
  orvane::simd::Level previous;
};

// Every kernel this processor runs, for parameterised suites.
inline std::vector<orvane::simd::Level> KernelsHere() { return orvane::simd::AvailableLevels(); }

inline std::string KernelName(orvane::simd::Level level) { return orvane::simd::LevelName(level); }

} // namespace orvane::test
