#include "plugin/user_defaults.h"

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/default_settings_file.h"
#include "plugin/settings_document.h"
#include "settings_test_support.h"

namespace tes {
namespace {

using nlohmann::json;
using test::SettingsValues;

const SettingsValues kDefaults{0, false, 0, 0, 2};
const std::vector<double> kParameterDefaults{0, -1, -1, 0, 50, 0};

// A defaults file as "store default" writes it, with settings {theme 6, scale 5} and the model parameters at
// 80 and 30, edited.
json StoredDocument(const std::function<void(json&)>& edit = {}) {
  json document = {
      {"automation",
       {{"Hal:preserve", 80.0}, {"Hal:saturate", 30.0}, {"compensate", 5.0}, {"drive", 10.0},
        {"normalize", -3.0}, {"threshold", -6.0}}},
      {"settings", {{"active_limiter_model", 0}, {"scale_selection", 5}, {"theme_selection", 6}}},
      {"version", 65537},
  };
  if (edit) {
    edit(document);
  }
  return document;
}

struct LoadCase {
  const char* what;
  std::string text; // empty: no file at all
  SettingsValues settings;
  std::vector<double> parameters;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.what; }

const SettingsValues kStored{0, false, 0, 6, 5};

std::vector<LoadCase> LoadCases() {
  const auto text = [](const std::function<void(json&)>& edit) { return StoredDocument(edit).dump(2); };
  return {
      {"no file", "", kDefaults, kParameterDefaults},
      {"stored file: settings and the two model parameters only", text({}), kStored, {0, -1, -1, 0, 80, 30}},
      {"cut short", text({}).substr(0, 120), kDefaults, kParameterDefaults},
      {"not json", "defaults", kDefaults, kParameterDefaults},
      {"theme 9", text([](json& d) { d["settings"]["theme_selection"] = 9; }), kDefaults, kParameterDefaults},
      {"scale 6", text([](json& d) { d["settings"]["scale_selection"] = 6; }), kDefaults, kParameterDefaults},
      {"model 1", text([](json& d) { d["settings"]["active_limiter_model"] = 1; }), kDefaults, kParameterDefaults},
      {"internal is taken", text([](json& d) { d["internal"] = {{"bypassed", true}, {"gain_mode", 7}}; }),
       {0, true, 7, 6, 5}, {0, -1, -1, 0, 80, 30}},
      {"no preserve", text([](json& d) { d["automation"].erase("Hal:preserve"); }), kStored, kParameterDefaults},
      {"no saturate", text([](json& d) { d["automation"].erase("Hal:saturate"); }), kStored,
       {0, -1, -1, 0, 80, 0}},
      {"no automation", text([](json& d) { d.erase("automation"); }), kStored, kParameterDefaults},
      {"preserve 250 is clamped", text([](json& d) { d["automation"]["Hal:preserve"] = 250; }), kStored,
       {0, -1, -1, 0, 100, 30}},
      {"preserve a string", text([](json& d) { d["automation"]["Hal:preserve"] = "50"; }), kStored,
       kParameterDefaults},
      {"saturate a boolean", text([](json& d) { d["automation"]["Hal:saturate"] = true; }), kStored,
       {0, -1, -1, 0, 80, 0}},
      {"bypassed a number", text([](json& d) { d["internal"] = {{"bypassed", 1}}; }), kDefaults,
       kParameterDefaults},
      {"version missing", text([](json& d) { d.erase("version"); }), kDefaults, kParameterDefaults},
      {"an array", "[1, 2]", kDefaults, kParameterDefaults},
  };
}

class LoadDefaultSettingsCases : public test::TemporaryConfigHome,
                                 public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadDefaultSettingsCases, TakesWhatPassesAndKeepsTheRest) {
  const LoadCase& c = GetParam();
  if (!c.text.empty()) {
    std::filesystem::create_directories(ProductFolder());
    std::ofstream(DefaultsFile(), std::ios::binary) << c.text;
  }
  PluginSettings settings;
  test::TableParameters parameters;
  LoadDefaultSettings(settings, parameters);
  EXPECT_EQ(test::ValuesOf(settings), c.settings);
  EXPECT_EQ(parameters.Values(), c.parameters);
}

INSTANTIATE_TEST_SUITE_P(Table, LoadDefaultSettingsCases, ::testing::ValuesIn(LoadCases()), test::CaseName());

using UserDefaults = test::TemporaryConfigHome;

// What one instance stores, the next one starts with (apart from the bypass, the gain mode and the parameters
// that are not the model's).
TEST_F(UserDefaults, StoredDefaultsReachTheNextInstance) {
  PluginSettings stored;
  test::Store(stored, {0, true, 1, 4, 1});
  test::TableParameters storedParameters;
  for (int i = 0; i < storedParameters.Count(); ++i) {
    storedParameters.Set(i, 9.5);
  }
  WriteDefaultSettings(stored, AutomationToJson(storedParameters));

  PluginSettings settings;
  test::TableParameters parameters;
  LoadDefaultSettings(settings, parameters);
  EXPECT_EQ(test::ValuesOf(settings), (SettingsValues{0, false, 0, 4, 1}));
  EXPECT_EQ(parameters.Values(), (std::vector<double>{0, -1, -1, 0, 9.5, 9.5}));
}

} // namespace
} // namespace tes
