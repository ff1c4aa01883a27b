/*
 * Checks how plug-in settings and parameter values pass to and from a JSON document.
 * SettingsToJson is expected to give the automation, internal, settings and version members sorted
 * by key, with integers kept as integers. SettingsFromJson runs against a table of documents, and
 * each one must either give five plain values or raise a JSON library error with a set id.
 * SettingsAreValid is checked against bounds on model, theme and scale, and ParameterValueFromJson
 * must accept only numbers.
 */
#include "plugin/settings_document.h"

#include <climits>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

#include "settings_test_support.h"

namespace tes {
namespace {

using nlohmann::json;
using test::SettingsValues;

TEST(SettingsToJson, BuildsTheFourMembersInKeyOrder) {
  PluginSettings settings;
  // Values go in SettingsValues order (model, bypassed, gain mode, theme, scale), so theme 6 and
  // scale 5 show up below under their JSON keys.
  test::Store(settings, {0, true, 1, 6, 5});
  const SettingsDocument document = SettingsToJson(settings, json{{"drive", 1.5}});
  // The members come out sorted by key, and the automation object passes through as given.
  EXPECT_EQ(document.dump(),
            R"({"automation":{"drive":1.5},"internal":{"bypassed":true,"gain_mode":1},)"
            R"("settings":{"active_limiter_model":0,"scale_selection":5,"theme_selection":6},"version":65537})");
  // These type checks matter because a value written as floating point would dump as 65537.0 or
  // 6.0 rather than as an integer.
  EXPECT_TRUE(document["version"].is_number_integer());
  EXPECT_TRUE(document["settings"]["theme_selection"].is_number_integer());
}

// A document around the given settings object, with the other members as a stored state has them.
json DocumentWith(json settings, json internal = json{{"bypassed", false}, {"gain_mode", 0}}) {
  // Version and automation are fixed; a null internal leaves that member out, which the "no
  // internal" case relies on.
  json document = {{"version", 65537}, {"settings", std::move(settings)}, {"automation", json::object()}};
  if (!internal.is_null()) {
    document["internal"] = std::move(internal);
  }
  return document;
}

struct FromJsonCase {
  // Names the case in failure output through PrintTo, and in the generated test name through
  // test::CaseName.
  const char* what;
  json document;
  SettingsValues expected; // when no error is expected
  int errorId;             // the JSON library's error id, 0 for none
};

void PrintTo(const FromJsonCase& c, std::ostream* os) { *os << c.what; }

class SettingsFromJsonCases : public ::testing::TestWithParam<FromJsonCase> {};

TEST_P(SettingsFromJsonCases, ReadsOrRaises) {
  const FromJsonCase& c = GetParam();
  // An errorId of 0 means the document must decode, and the five values are then compared as a
  // whole.
  if (c.errorId == 0) {
    EXPECT_EQ(test::ValuesOf(SettingsFromJson(c.document)), c.expected);
    return;
  }
  try {
    SettingsFromJson(c.document);
    // Reaching this line means the call returned without raising, which fails a case that names an
    // error id.
    FAIL() << "no error raised";
  } catch (const json::exception& error) {
    // Only the numeric id is compared, so the message text may differ.
    EXPECT_EQ(error.id, c.errorId) << error.what();
  }
}

// Theme 3 and scale 4 differ from the defaults 0 and 2, so each case shows whether these members
// were read or skipped.
const json kSettings = {{"active_limiter_model", 0}, {"scale_selection", 4}, {"theme_selection", 3}};
// DocumentWith turns this null into a document without an internal member.
const json kNoInternal = nullptr;

// In this table, a missing or non-object settings or internal member gives the defaults, and
// fractions are cut toward zero (2.9 gives 2, -0.9 gives 0). Values too large, or NaN, give
// INT_MIN, and an unsigned 2^32 + 3 keeps only its low 32 bits, giving 3. The theme takes true as
// 1, but gain mode refuses true. A missing version or settings gives 403, a document that is not
// an object gives 304, and a wrongly typed member gives 302.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsFromJsonCases,
    ::testing::Values(
        FromJsonCase{"plain", DocumentWith(kSettings, {{"bypassed", true}, {"gain_mode", 1}}), {0, true, 1, 3, 4}, 0},
        FromJsonCase{"no internal", DocumentWith(kSettings, kNoInternal), {0, false, 0, 3, 4}, 0},
        FromJsonCase{"empty settings", DocumentWith(json::object()), {0, false, 0, 0, 2}, 0},
        FromJsonCase{"settings a number", DocumentWith(5), {0, false, 0, 0, 2}, 0},
        FromJsonCase{"settings an array", DocumentWith(json::array({1, 2})), {0, false, 0, 0, 2}, 0},
        FromJsonCase{
            "out of range is read, not tested", DocumentWith({{"theme_selection", 9}}), {0, false, 0, 9, 2}, 0},
        FromJsonCase{"theme true", DocumentWith({{"theme_selection", true}}), {0, false, 0, 1, 2}, 0},
        FromJsonCase{"theme 2.9", DocumentWith({{"theme_selection", 2.9}}), {0, false, 0, 2, 2}, 0},
        FromJsonCase{"theme -0.9", DocumentWith({{"theme_selection", -0.9}}), {0, false, 0, 0, 2}, 0},
        FromJsonCase{"theme 1e12", DocumentWith({{"theme_selection", 1e12}}), {0, false, 0, INT_MIN, 2}, 0},
        FromJsonCase{"theme NaN", DocumentWith({{"theme_selection", std::nan("")}}), {0, false, 0, INT_MIN, 2}, 0},
        FromJsonCase{"theme low 32 bits",
                     DocumentWith({{"theme_selection", (std::uint64_t{1} << 32) + 3}}),
                     {0, false, 0, 3, 2},
                     0},
        FromJsonCase{"scale -1", DocumentWith({{"scale_selection", -1}}), {0, false, 0, 0, -1}, 0},
        FromJsonCase{"gain mode 7", DocumentWith(kSettings, {{"gain_mode", 7}}), {0, false, 7, 3, 4}, 0},
        FromJsonCase{"gain mode 1.5", DocumentWith(kSettings, {{"gain_mode", 1.5}}), {0, false, 1, 3, 4}, 0},
        FromJsonCase{"internal a number", DocumentWith(kSettings, 3), {0, false, 0, 3, 4}, 0},
        FromJsonCase{"version 1", {{"version", 1}, {"settings", kSettings}}, {0, false, 0, 3, 4}, 0},
        FromJsonCase{"version true", {{"version", true}, {"settings", kSettings}}, {0, false, 0, 3, 4}, 0},
        FromJsonCase{"version a string", {{"version", "1.0.1"}, {"settings", kSettings}}, {}, 302},
        FromJsonCase{"version missing", {{"settings", kSettings}}, {}, 403},
        FromJsonCase{"settings missing", {{"version", 65537}}, {}, 403},
        FromJsonCase{"document an array", json::array({1, 2}), {}, 304}, FromJsonCase{"document a number", 42, {}, 304},
        FromJsonCase{"theme a string", DocumentWith({{"theme_selection", "2"}}), {}, 302},
        FromJsonCase{"theme null", DocumentWith({{"theme_selection", nullptr}}), {}, 302},
        FromJsonCase{"gain mode true", DocumentWith(kSettings, {{"gain_mode", true}}), {}, 302},
        FromJsonCase{"bypassed 1", DocumentWith(kSettings, {{"bypassed", 1}}), {}, 302}),
    test::CaseName());

// The valid rows show that gain mode (-3, 7) and bypassed are not checked. The invalid rows reject
// model 1 and -1, theme 9 and -1, and scale 6 and -1, while theme 8 and scale 0 and 5 pass.
TEST(SettingsAreValid, BoundsModelThemeAndScaleOnly) {
  struct Case {
    SettingsValues values;
    bool valid;
  };
  const Case cases[] = {
      {{0, false, 0, 0, 2}, true},   {{0, true, 7, 8, 5}, true},    {{0, false, -3, 0, 0}, true},
      {{1, false, 0, 0, 2}, false},  {{-1, false, 0, 0, 2}, false}, {{0, false, 0, 9, 2}, false},
      {{0, false, 0, -1, 2}, false}, {{0, false, 0, 0, 6}, false},  {{0, false, 0, 0, -1}, false},
  };
  for (const Case& c : cases) {
    PluginSettings settings;
    test::Store(settings, c.values);
    EXPECT_EQ(SettingsAreValid(settings), c.valid) << ::testing::PrintToString(c.values);
  }
}

TEST(PluginSettings, StartsAtTheDefaults) {
  // The defaults are scale 2 with all else zero or false, matching the SettingsValues
  // initialisers.
  EXPECT_EQ(test::ValuesOf(PluginSettings{}), (SettingsValues{0, false, 0, 0, 2}));
}

TEST(AutomationToJson, NamesEveryParameterWithItsValue) {
  test::TableParameters parameters;
  // Only parameter 0 changes, and it appears under the key drive; the other five keep their
  // starting values.
  parameters.Set(0, 6.5);
  const json automation = AutomationToJson(parameters);
  // Keys come sorted rather than in parameter order, and every value is written as a float, so
  // 50.0 keeps its decimal point.
  EXPECT_EQ(automation.dump(), R"({"Hal:preserve":50.0,"Hal:saturate":0.0,"compensate":0.0,"drive":6.5,)"
                               R"("normalize":-1.0,"threshold":-1.0})");
  for (const auto& member : automation) {
    EXPECT_TRUE(member.is_number_float());
  }
}

TEST(ParameterValueFromJson, AcceptsNumbersOnly) {
  EXPECT_EQ(ParameterValueFromJson(json(3)), 3.0);
  EXPECT_EQ(ParameterValueFromJson(json(std::uint64_t{7})), 7.0);
  EXPECT_EQ(ParameterValueFromJson(json(-2.25)), -2.25);
  EXPECT_EQ(ParameterValueFromJson(json(std::numeric_limits<double>::infinity())),
            std::numeric_limits<double>::infinity());
  // Booleans, strings, null, arrays and objects are each refused with type error 302, even the
  // string "50".
  for (const json& refused : {json(true), json("50"), json(nullptr), json::array(), json::object()}) {
    try {
      ParameterValueFromJson(refused);
      ADD_FAILURE() << refused.dump() << " accepted";
    } catch (const json::type_error& error) {
      EXPECT_EQ(error.id, 302);
    }
  }
  // NaN is refused with std::domain_error rather than a JSON error, while infinity passes through
  // unchanged.
  EXPECT_THROW(ParameterValueFromJson(json(std::nan(""))), std::domain_error);
}

} // namespace
} // namespace tes
