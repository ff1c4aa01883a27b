/*
 * Serves the ParameterAccess interface from a fixed table of six entries. Count, Name and Value
 * read the table by index. Set stores a value clamped to the entry's range. Values lists the
 * current values in table order, so a test can compare them with one vector.
 */
#pragma once

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "plugin/parameter_access.h"

namespace tes::test {

// The plug-in's six parameters as a plain table: name, range and default in the parameter's own unit.
class TableParameters final : public ParameterAccess {
public:
  struct Entry {
    std::string_view name;
    double min;
    double max;
    double value;
  };

  int Count() const override { return static_cast<int>(entries.size()); }
  // at() throws std::out_of_range for any index outside 0..5; a negative index converts to a huge
  // size_t and is refused the same way.
  std::string_view Name(int index) const override { return entries.at(static_cast<std::size_t>(index)).name; }
  double Value(int index) const override { return entries.at(static_cast<std::size_t>(index)).value; }
  void Set(int index, double value) override {
    Entry& entry = entries.at(static_cast<std::size_t>(index));
    // A value outside the range is held at the nearer bound: Set(1, 9.5) on threshold stores 0,
    // the top of -20..0.
    entry.value = std::clamp(value, entry.min, entry.max);
  }

  std::vector<double> Values() const {
    std::vector<double> values;
    for (const Entry& entry : entries) {
      values.push_back(entry.value);
    }
    return values;
  }

  std::array<Entry, 6> entries{{
      {"drive", -10, 20, 0},
      {"threshold", -20, 0, -1},
      {"normalize", -20, 0, -1},
      {"compensate", -10, 20, 0},
      {"Hal:preserve", 0, 100, 50},
      {"Hal:saturate", 0, 100, 0},
  }};
};

} // namespace tes::test
