/*
 * Tests loading stored user defaults inside a temporary configuration home. A parameterized table
 * writes each case's file text, runs LoadDefaultSettings into fresh settings and parameters, and
 * compares both with the case's expected values. A round-trip test writes settings and parameters
 * with WriteDefaultSettings and reads them into a new instance.
 */
#include "plugin/user_defaults.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "default_file_cases.h"
#include "plugin/default_settings_file.h"
#include "plugin/settings_document.h"
#include "settings_test_support.h"

namespace tes {
namespace {

using nlohmann::json;
using test::LoadCase;
using test::SettingsValues;

class LoadDefaultSettingsCases : public test::TemporaryConfigHome, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadDefaultSettingsCases, TakesWhatPassesAndKeepsTheRest) {
  const LoadCase& c = GetParam();
  // An empty text writes no file, which covers starting with no stored defaults.
  if (!c.text.empty()) {
    WriteDefaultsFile(c.text);
  }
  PluginSettings settings;
  test::TableParameters parameters;
  LoadDefaultSettings(settings, parameters);
  EXPECT_EQ(test::ValuesOf(settings), c.settings);
  EXPECT_EQ(parameters.Values(), c.parameters);
}

INSTANTIATE_TEST_SUITE_P(Table, LoadDefaultSettingsCases, ::testing::ValuesIn(test::LoadCases()), test::CaseName());

using UserDefaults = test::TemporaryConfigHome;

// What one instance stores, the next one starts with (apart from the bypass, the gain mode and the parameters
// that are not the model's).
TEST_F(UserDefaults, StoredDefaultsReachTheNextInstance) {
  PluginSettings stored;
  test::Store(stored, {0, true, 1, 4, 1});
  test::TableParameters storedParameters;
  for (int i = 0; i < storedParameters.Count(); ++i) {
    // Clamping leaves threshold and normalize at 0, the top of their range; the other four store
    // 9.5.
    storedParameters.Set(i, 9.5);
  }
  WriteDefaultSettings(stored, AutomationToJson(storedParameters));

  PluginSettings settings;
  test::TableParameters parameters;
  LoadDefaultSettings(settings, parameters);
  EXPECT_EQ(test::ValuesOf(settings), (SettingsValues{0, false, 0, 4, 1}));
  // Only the last two parameters come back as 9.5; the first four return to the table's defaults,
  // whatever was stored for them.
  EXPECT_EQ(parameters.Values(), (std::vector<double>{0, -1, -1, 0, 9.5, 9.5}));
}

} // namespace
} // namespace tes
