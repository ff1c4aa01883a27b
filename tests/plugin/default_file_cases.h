#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "settings_test_support.h"

namespace tes::test {

struct LoadCase {
  const char* what;
  std::string text; // empty: no file at all
  SettingsValues settings;
  std::vector<double> parameters;
};

inline void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.what; }

// One row per kind of defaults file: what a new instance takes from it, starting from its own defaults.
std::vector<LoadCase> LoadCases();

} // namespace tes::test
