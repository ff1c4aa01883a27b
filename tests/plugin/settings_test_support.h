/*
 * Helpers shared by the settings tests. SettingsValues mirrors the five atomic fields of
 * PluginSettings as plain values, and ValuesOf and Store copy between the two so a test can set or
 * compare a whole state in one step. SetAll fills a parameter set by index, CaseName turns a
 * case's text into a valid test name, and TemporaryConfigHome points XDG_CONFIG_HOME at a per-test
 * folder while each test runs.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "plugin/parameter_access.h"
#include "plugin/plugin_settings.h"
#include "table_parameters.h"

namespace tes::test {

// The five settings as plain values, for comparisons.
struct SettingsValues {
  std::int32_t model = 0;
  bool bypassed = false;
  std::int32_t gainMode = 0;
  std::int32_t theme = 0;
  // These defaults match a default-constructed PluginSettings, so a default SettingsValues
  // compares equal to one.
  std::int32_t scale = 2;

  // Defaulted equality compares all five fields, which lets EXPECT_EQ compare whole states.
  bool operator==(const SettingsValues&) const = default;
};

inline SettingsValues ValuesOf(const PluginSettings& settings) {
  return {settings.active_limiter_model.load(), settings.bypassed.load(), settings.gain_mode.load(),
          settings.theme_selection.load(), settings.scale_selection.load()};
}

inline void Store(PluginSettings& settings, const SettingsValues& values) {
  settings.active_limiter_model = values.model;
  settings.bypassed = values.bypassed;
  // gain_mode takes a GainMode, so the plain integer is cast to it.
  settings.gain_mode = static_cast<GainMode>(values.gainMode);
  settings.theme_selection = values.theme;
  settings.scale_selection = values.scale;
}

// Lets gtest print SettingsValues readably in failure messages.
inline void PrintTo(const SettingsValues& v, std::ostream* os) {
  *os << "{model " << v.model << ", bypassed " << v.bypassed << ", gain_mode " << v.gainMode << ", theme " << v.theme
      << ", scale " << v.scale << "}";
}

inline void SetAll(ParameterAccess& parameters, const std::vector<double>& values) {
  // values needs at least Count() entries; at() raises std::out_of_range for a shorter vector.
  for (int i = 0; i < parameters.Count(); ++i) {
    parameters.Set(i, values.at(static_cast<std::size_t>(i)));
  }
}

// Names a parameterised case after its `what` text.
struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    // Test names may hold only letters, digits and underscores, so every other byte becomes '_';
    // for example, "theme 2.9" becomes theme_2_9.
    std::string name = info.param.what;
    for (char& c : name) {
      if (!std::isalnum(static_cast<unsigned char>(c))) {
        c = '_';
      }
    }
    return name;
  }
};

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
    // Parameterised test names contain '/', which cannot appear inside a single folder name.
    std::replace(name.begin(), name.end(), '/', '_');
    // The process id and the test name keep folders apart across concurrent runs and across tests.
    folder = std::filesystem::temp_directory_path() / ("orvane-settings-" + std::to_string(::getpid()) + "-" + name);
    // A folder left by an earlier run under the same name is removed first, so each test starts
    // empty.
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
    // The error_code overload keeps a cleanup failure from throwing out of TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  std::filesystem::path ProductFolder() const { return folder / "Tessaro" / "Orvane"; }
  std::filesystem::path DefaultsFile() const { return ProductFolder() / "Default.json"; }
  void WriteDefaultsFile(const std::string& text) const {
    std::filesystem::create_directories(ProductFolder());
    // Binary mode writes the text byte for byte, with no line-ending conversion.
    std::ofstream(DefaultsFile(), std::ios::binary) << text;
  }

  std::filesystem::path folder;
  // Stays empty when the variable was unset, so TearDown unsets it instead of setting it to an
  // empty value.
  std::optional<std::string> previous;
};

} // namespace tes::test
