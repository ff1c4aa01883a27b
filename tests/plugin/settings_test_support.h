#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "plugin/parameter_access.h"
#include "plugin/plugin_settings.h"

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
  std::string_view Name(int index) const override { return entries.at(static_cast<std::size_t>(index)).name; }
  double Value(int index) const override { return entries.at(static_cast<std::size_t>(index)).value; }
  void Set(int index, double value) override {
    Entry& entry = entries.at(static_cast<std::size_t>(index));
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

// The five settings as plain values, for comparisons.
struct SettingsValues {
  std::int32_t model = 0;
  bool bypassed = false;
  std::int32_t gainMode = 0;
  std::int32_t theme = 0;
  std::int32_t scale = 2;

  bool operator==(const SettingsValues&) const = default;
};

inline SettingsValues ValuesOf(const PluginSettings& settings) {
  return {settings.active_limiter_model.load(), settings.bypassed.load(), settings.gain_mode.load(),
          settings.theme_selection.load(), settings.scale_selection.load()};
}

inline void Store(PluginSettings& settings, const SettingsValues& values) {
  settings.active_limiter_model = values.model;
  settings.bypassed = values.bypassed;
  settings.gain_mode = static_cast<GainMode>(values.gainMode);
  settings.theme_selection = values.theme;
  settings.scale_selection = values.scale;
}

inline void PrintTo(const SettingsValues& v, std::ostream* os) {
  *os << "{model " << v.model << ", bypassed " << v.bypassed << ", gain_mode " << v.gainMode << ", theme "
      << v.theme << ", scale " << v.scale << "}";
}

// Points XDG_CONFIG_HOME at a fresh temporary folder for the test's lifetime, so that no test touches the
// user's own defaults; restores the variable afterwards.
class TemporaryConfigHome : public ::testing::Test {
protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
      previous = old;
    }
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    folder = std::filesystem::temp_directory_path() / ("orvane-settings-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  }
  void TearDown() override {
    if (previous) {
      ::setenv("XDG_CONFIG_HOME", previous->c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  std::filesystem::path ProductFolder() const { return folder / "Tessaro" / "Orvane"; }
  std::filesystem::path DefaultsFile() const { return ProductFolder() / "Default.json"; }

  std::filesystem::path folder;
  std::optional<std::string> previous;
};

} // namespace tes::test
