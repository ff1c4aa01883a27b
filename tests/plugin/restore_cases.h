#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "settings_test_support.h"

namespace tes::test {

using Bytes = std::vector<std::uint8_t>;

inline const SettingsValues kDefaults{0, false, 0, 0, 2};
inline const std::vector<double> kParameterDefaults{0, -1, -1, 0, 50, 0};

// What a plug-in holds before a restore: nothing at its default, so that every store shows.
inline const SettingsValues kBefore{0, true, 1, 5, 3};
inline const std::vector<double> kParametersBefore{3, -4, -2, 1, 70, 20};

// The document a plug-in at the defaults saves, edited, encoded as the host stores it.
Bytes Document(const std::function<void(nlohmann::json&)>& edit = {});

Bytes Concat(Bytes first, const Bytes& second);

struct RestoreCase {
  const char* what;
  Bytes chunk;
  int startPos;
  int answer;              // -1, or the position after the document
  SettingsValues settings; // after the restore
  std::vector<double> parameters;
};

inline void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.what; }

// One row per way a stored state can go wrong or be odd: the answer, and the settings and parameters after a
// restore into a plug-in holding kBefore and kParametersBefore. A failure stores nothing at all.
std::vector<RestoreCase> AllRestoreCases();

} // namespace tes::test
