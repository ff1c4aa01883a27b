#include "plugin/state_codec.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/settings_document.h"
#include "settings_test_support.h"

namespace tes {
namespace {

using nlohmann::json;
using test::SettingsValues;
using Bytes = std::vector<std::uint8_t>;

const SettingsValues kDefaults{0, false, 0, 0, 2};

// What a plug-in holds before a restore: nothing at its default, so that every store shows.
const SettingsValues kBefore{0, true, 1, 5, 3};
const std::vector<double> kParametersBefore{3, -4, -2, 1, 70, 20};

test::TableParameters ParametersBefore() {
  test::TableParameters parameters;
  for (int i = 0; i < parameters.Count(); ++i) {
    parameters.Set(i, kParametersBefore[static_cast<std::size_t>(i)]);
  }
  return parameters;
}

// The document a plug-in at the defaults saves, edited.
Bytes Document(const std::function<void(json&)>& edit = {}) {
  const test::TableParameters parameters;
  json document = SettingsToJson(PluginSettings{}, AutomationToJson(parameters));
  if (edit) {
    edit(document);
  }
  return EncodeMessagePack(document);
}

Bytes Concat(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

TEST(StateCodec, DefaultDocumentIs240BytesInKeyOrder) {
  const test::TableParameters parameters;
  const Bytes bytes = EncodeState(PluginSettings{}, AutomationToJson(parameters));
  ASSERT_EQ(bytes.size(), 240u);
  EXPECT_EQ(bytes[0], 0x84); // a map of four members
  // "version" 65537 comes last, as the 5-byte unsigned 32-bit form.
  const Bytes version{0xa7, 'v', 'e', 'r', 's', 'i', 'o', 'n', 0xce, 0x00, 0x01, 0x00, 0x01};
  EXPECT_TRUE(std::equal(version.begin(), version.end(), bytes.end() - 13));
  // Its length does not depend on the parameter values: every double is a float64.
  test::TableParameters other;
  other.Set(0, 12.34);
  other.Set(4, 100);
  EXPECT_EQ(EncodeState(PluginSettings{}, AutomationToJson(other)).size(), 240u);
}

TEST(StateCodec, SaveAndRestoreGivesTheSameSettingsAndParameters) {
  PluginSettings saved;
  test::Store(saved, {0, true, 1, 8, 5});
  test::TableParameters savedParameters;
  const std::vector<double> values{19.5, -3.25, -7, 2.5, 12.3, 99.9};
  for (int i = 0; i < savedParameters.Count(); ++i) {
    savedParameters.Set(i, values[static_cast<std::size_t>(i)]);
  }
  const Bytes bytes = EncodeState(saved, AutomationToJson(savedParameters));
  EXPECT_EQ(bytes.size(), 240u);

  PluginSettings restored;
  test::TableParameters restoredParameters;
  EXPECT_EQ(RestoreState(bytes, 0, restored, restoredParameters), 240);
  EXPECT_EQ(test::ValuesOf(restored), test::ValuesOf(saved));
  EXPECT_EQ(restoredParameters.Values(), values);
}

TEST(StateCodec, RestoreAtTheDefaultsChangesNothingAndAnswers240) {
  PluginSettings settings;
  test::TableParameters parameters;
  const Bytes bytes = EncodeState(settings, AutomationToJson(parameters));
  const std::vector<double> before = parameters.Values();
  EXPECT_EQ(RestoreState(bytes, 0, settings, parameters), 240);
  EXPECT_EQ(test::ValuesOf(settings), kDefaults);
  EXPECT_EQ(parameters.Values(), before);
}

TEST(StateCodec, EncodesInTheSmallestFormsWithDoublesAsFloat64) {
  struct Case {
    json value;
    Bytes bytes;
  };
  const Case cases[] = {
      {50.0, {0xcb, 0x40, 0x49, 0, 0, 0, 0, 0, 0}},
      {-1.0, {0xcb, 0xbf, 0xf0, 0, 0, 0, 0, 0, 0}},
      {127, {0x7f}},
      {255, {0xcc, 0xff}},
      {65535, {0xcd, 0xff, 0xff}},
      {-32, {0xe0}},
      {-33, {0xd0, 0xdf}},
      {std::uint64_t{1} << 32, {0xcf, 0, 0, 0, 1, 0, 0, 0, 0}},
      {false, {0xc2}},
      {true, {0xc3}},
      {"abc", {0xa3, 'a', 'b', 'c'}},
      {json::array({1.5}), {0x91, 0xcb, 0x3f, 0xf8, 0, 0, 0, 0, 0, 0}},
      {json{{"a", 1}, {"b", 2.0}}, {0x82, 0xa1, 'a', 0x01, 0xa1, 'b', 0xcb, 0x40, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeMessagePack(c.value), c.bytes) << c.value.dump();
    EXPECT_EQ(json::from_msgpack(c.bytes), c.value) << c.value.dump();
  }
  json large = json::object();
  for (int i = 0; i < 16; ++i) {
    large[std::string(32, static_cast<char>('a' + i))] = i;
  }
  const Bytes bytes = EncodeMessagePack(large);
  EXPECT_EQ(bytes[0], 0xde); // map16
  EXPECT_EQ(bytes[3], 0xd9); // str8 for a 32-byte key
  EXPECT_EQ(json::from_msgpack(bytes), large);
}

TEST(StateCodec, DecodedLengthIgnoresWhatFollows) {
  const Bytes document = Document();
  for (const Bytes& trailer : {Bytes{0, 0, 0, 1}, Bytes{0xc1}, Bytes{0x84, 0xa1}, Bytes(1000, 0xff)}) {
    const DecodedMessagePack decoded = DecodeFirstMessagePackValue(Concat(document, trailer));
    EXPECT_EQ(decoded.length, document.size());
    EXPECT_EQ(decoded.value, json::from_msgpack(document));
  }
}

struct RestoreCase {
  const char* what;
  Bytes chunk;
  int startPos;
  int answer;              // -1, or the position after the document
  SettingsValues settings; // after the restore
  std::vector<double> parameters;
};

void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.what; }

// One row per way a stored state can go wrong or be odd. A failure stores nothing at all.
std::vector<RestoreCase> AllRestoreCases() {
  const Bytes document = Document();
  const int end = static_cast<int>(document.size());
  const std::vector<double> defaultsParameters{0, -1, -1, 0, 50, 0};
  const auto failing = [](const char* what, Bytes chunk, int startPos = 0) {
    return RestoreCase{what, std::move(chunk), startPos, -1, kBefore, kParametersBefore};
  };
  const auto restored = [](const char* what, Bytes chunk, SettingsValues settings, std::vector<double> parameters) {
    const int answer = static_cast<int>(chunk.size());
    return RestoreCase{what, std::move(chunk), 0, answer, settings, std::move(parameters)};
  };
  const auto nested = [](std::size_t depth) {
    Bytes bytes(depth, 0x91); // arrays of one element, inside each other
    bytes.push_back(0x00);
    return bytes;
  };
  json deep = 0;
  for (std::size_t i = 0; i < kMaxStateDepth; ++i) {
    deep = json::array({deep});
  }
  const Bytes deepMember = Document([&](json& d) { d["extra"] = deep; });
  return {
      failing("start at the chunk's end", document, end),
      failing("start beyond the chunk's end", document, end + 5),
      failing("negative start", document, -1),
      failing("empty chunk", Bytes{}),
      failing("cut short", Bytes(document.begin(), document.begin() + 100)),
      failing("last byte missing", Bytes(document.begin(), document.end() - 1)),
      failing("reserved byte 0xc1", Bytes{0xc1}),
      failing("a map with a number key", Bytes{0x81, 0x01, 0x02}),
      failing("document an array", json::to_msgpack(json::array({1, 2, 3}))),
      failing("document a number", Bytes{0x05}),
      failing("version missing", Document([](json& d) { d.erase("version"); })),
      failing("settings missing", Document([](json& d) { d.erase("settings"); })),
      failing("version a string", Document([](json& d) { d["version"] = "1.0.1"; })),
      failing("theme a string", Document([](json& d) { d["settings"]["theme_selection"] = "2"; })),
      failing("bypassed 1", Document([](json& d) { d["internal"]["bypassed"] = 1; })),
      failing("gain mode true", Document([](json& d) { d["internal"]["gain_mode"] = true; })),
      failing("automation missing", Document([](json& d) { d.erase("automation"); })),
      failing("parameter a string", Document([](json& d) { d["automation"]["threshold"] = "x"; })),
      failing("last parameter a boolean", Document([](json& d) { d["automation"]["Hal:saturate"] = true; })),
      failing("parameter NaN", Document([](json& d) { d["automation"]["drive"] = std::nan(""); })),
      failing("nested too deeply", nested(100000)),
      failing("a member nested too deeply", deepMember),
      failing("huge string length", Bytes{0xdb, 0xff, 0xff, 0xff, 0xff, 'a'}),
      failing("huge map length", Bytes{0xdf, 0xff, 0xff, 0xff, 0xff}),
      {"plain", document, 0, end, kDefaults, defaultsParameters},
      {"after an 8-byte header", Concat(Bytes(8, 0xab), document), 8, 8 + end, kDefaults, defaultsParameters},
      {"followed by a 4-byte flag", Concat(document, Bytes{1, 0, 0, 0}), 0, end, kDefaults, defaultsParameters},
      restored("theme 9 resets all five", Document([](json& d) {
                 d["settings"]["theme_selection"] = 9;
                 d["internal"] = {{"bypassed", true}, {"gain_mode", 1}};
                 d["automation"]["drive"] = 5.0;
               }),
               kDefaults, {5, -1, -1, 0, 50, 0}),
      restored("scale 6 resets all five", Document([](json& d) { d["settings"]["scale_selection"] = 6; }), kDefaults,
               defaultsParameters),
      restored("model 1 resets all five", Document([](json& d) { d["settings"]["active_limiter_model"] = 1; }),
               kDefaults, defaultsParameters),
      restored("no internal", Document([](json& d) { d.erase("internal"); }), kDefaults, defaultsParameters),
      restored("gain mode 7", Document([](json& d) { d["internal"]["gain_mode"] = 7; }), {0, false, 7, 0, 2},
               defaultsParameters),
      restored("theme true, scale 2.9", Document([](json& d) {
                 d["settings"]["theme_selection"] = true;
                 d["settings"]["scale_selection"] = 2.9;
               }),
               {0, false, 0, 1, 2}, defaultsParameters),
      restored("version 1", Document([](json& d) { d["version"] = 1; }), kDefaults, defaultsParameters),
      restored("settings an array", Document([](json& d) {
                 d["settings"] = json::array({7});
                 d["internal"]["bypassed"] = true;
               }),
               {0, true, 0, 0, 2}, defaultsParameters),
      restored("automation partial, clamped, unknown names ignored", Document([](json& d) {
                 d["automation"] = {{"drive", 30}, {"unknown", "x"}, {"Hal:preserve", -4.0}};
               }),
               kDefaults, {20, -4, -2, 1, 0, 20}),
      restored("automation not an object", Document([](json& d) { d["automation"] = 5; }), kDefaults,
               kParametersBefore),
  };
}

class RestoreCases : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(RestoreCases, AnswersAndStoresAsExpected) {
  const RestoreCase& c = GetParam();
  PluginSettings settings;
  test::Store(settings, kBefore);
  test::TableParameters parameters = ParametersBefore();
  EXPECT_EQ(RestoreState(c.chunk, c.startPos, settings, parameters), c.answer);
  EXPECT_EQ(test::ValuesOf(settings), c.settings);
  EXPECT_EQ(parameters.Values(), c.parameters);
}

INSTANTIATE_TEST_SUITE_P(Table, RestoreCases, ::testing::ValuesIn(AllRestoreCases()), test::CaseName());

TEST(StateCodec, DecodeRaisesTheKindOfEachFault) {
  const test::TableParameters parameters;
  const auto errorId = [&](const Bytes& chunk) {
    try {
      DecodeState(chunk, 0, parameters);
    } catch (const json::exception& error) {
      return error.id;
    }
    return 0;
  };
  const Bytes document = Document();
  EXPECT_EQ(errorId(Bytes(document.begin(), document.begin() + 50)), 110); // unexpected end of input
  EXPECT_EQ(errorId(json::to_msgpack(json::array())), 304);
  EXPECT_EQ(errorId(Document([](json& d) { d.erase("settings"); })), 403);
  EXPECT_EQ(errorId(Document([](json& d) { d.erase("automation"); })), 403);
  EXPECT_EQ(errorId(Document([](json& d) { d["internal"]["bypassed"] = 1; })), 302);
  EXPECT_EQ(errorId(Document([](json& d) { d["automation"]["drive"] = nullptr; })), 302);
  EXPECT_THROW(DecodeState(Bytes{}, 0, parameters), std::out_of_range);
  Bytes deep(kMaxStateDepth + 1, 0x91);
  deep.push_back(0x00);
  EXPECT_THROW(DecodeFirstMessagePackValue(deep), std::length_error);
  deep.erase(deep.begin());
  EXPECT_EQ(DecodeFirstMessagePackValue(deep).length, kMaxStateDepth + 1);
}

} // namespace
} // namespace tes
