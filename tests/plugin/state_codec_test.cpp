/*
 * Checks the binary state format, in which settings and automation become a MessagePack map of
 * four members. Integers and other values take their smallest forms, while doubles always take
 * float64. The tests cover the 240-byte default document, a save and restore that reproduces
 * settings and parameter values, decoding that stops after the first value, a table of restore
 * cases from a fixed prior state, and the error kind raised for each sort of damaged input.
 */
#include "plugin/state_codec.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/settings_document.h"
#include "restore_cases.h"
#include "settings_test_support.h"

namespace tes {
namespace {

using nlohmann::json;
using test::Bytes;
using test::Document;
using test::kBefore;
using test::kDefaults;
using test::RestoreCase;
using test::SettingsValues;

TEST(StateCodec, DefaultDocumentIs240BytesInKeyOrder) {
  const test::TableParameters parameters;
  const Bytes bytes = EncodeState(PluginSettings{}, AutomationToJson(parameters));
  ASSERT_EQ(bytes.size(), 240u);
  EXPECT_EQ(bytes[0], 0x84); // a map of four members
  // "version" 65537 comes last, as the 5-byte unsigned 32-bit form.
  const Bytes version{0xa7, 'v', 'e', 'r', 's', 'i', 'o', 'n', 0xce, 0x00, 0x01, 0x00, 0x01};
  // The 13 bytes are a 0xa7 header for the seven-letter key, the seven key bytes, then 0xce and
  // four big-endian value bytes.
  EXPECT_TRUE(std::equal(version.begin(), version.end(), bytes.end() - 13));
  // Its length does not depend on the parameter values: every double is a float64.
  test::TableParameters other;
  other.Set(0, 12.34);
  // Setting 100 still stores a double, so the encoded length stays 240.
  other.Set(4, 100);
  EXPECT_EQ(EncodeState(PluginSettings{}, AutomationToJson(other)).size(), 240u);
}

TEST(StateCodec, SaveAndRestoreGivesTheSameSettingsAndParameters) {
  PluginSettings saved;
  test::Store(saved, {0, true, 1, 8, 5});
  test::TableParameters savedParameters;
  // Fractional and negative values check that each double comes back exactly; -7 is stored as a
  // double like the rest.
  const std::vector<double> values{19.5, -3.25, -7, 2.5, 12.3, 99.9};
  for (int i = 0; i < savedParameters.Count(); ++i) {
    savedParameters.Set(i, values[static_cast<std::size_t>(i)]);
  }
  const Bytes bytes = EncodeState(saved, AutomationToJson(savedParameters));
  EXPECT_EQ(bytes.size(), 240u);

  PluginSettings restored;
  test::TableParameters restoredParameters;
  // RestoreState answers with the number of bytes it consumed, here the whole chunk from offset 0.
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
  // Each row also decodes its bytes back to the value. Per MessagePack, 127 fits a positive fixint
  // and 255 needs uint8 (0xcc); -32 is the lowest negative fixint while -33 needs int8 (0xd0), and
  // 2^32 needs uint64 (0xcf).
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
    // Sixteen members pass the fixmap limit of 15 and 32-byte keys pass the fixstr limit of 31,
    // forcing map16 and str8. Bytes 1 and 2 hold the map16 count, so the first key's header is at
    // index 3.
    large[std::string(32, static_cast<char>('a' + i))] = i;
  }
  const Bytes bytes = EncodeMessagePack(large);
  EXPECT_EQ(bytes[0], 0xde); // map16
  EXPECT_EQ(bytes[3], 0xd9); // str8 for a 32-byte key
  EXPECT_EQ(json::from_msgpack(bytes), large);
}

TEST(StateCodec, DecodedLengthIgnoresWhatFollows) {
  const Bytes document = Document();
  // The trailers include a byte never used as a MessagePack type (0xc1), the start of a cut-off
  // map and a long run of 0xff; none may change the decoded length or value.
  for (const Bytes& trailer : {Bytes{0, 0, 0, 1}, Bytes{0xc1}, Bytes{0x84, 0xa1}, Bytes(1000, 0xff)}) {
    const DecodedMessagePack decoded = DecodeFirstMessagePackValue(test::Concat(document, trailer));
    EXPECT_EQ(decoded.length, document.size());
    EXPECT_EQ(decoded.value, json::from_msgpack(document));
  }
}

class RestoreCases : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(RestoreCases, AnswersAndStoresAsExpected) {
  const RestoreCase& c = GetParam();
  PluginSettings settings;
  // Every case starts from the same non-default settings and parameters, so each case's expected
  // values show what its restore changed.
  test::Store(settings, kBefore);
  test::TableParameters parameters;
  test::SetAll(parameters, test::kParametersBefore);
  EXPECT_EQ(RestoreState(c.chunk, c.startPos, settings, parameters), c.answer);
  EXPECT_EQ(test::ValuesOf(settings), c.settings);
  EXPECT_EQ(parameters.Values(), c.parameters);
}

INSTANTIATE_TEST_SUITE_P(Table, RestoreCases, ::testing::ValuesIn(test::AllRestoreCases()), test::CaseName());

TEST(StateCodec, DecodeRaisesTheKindOfEachFault) {
  const test::TableParameters parameters;
  // Gives the JSON error id, or 0 when decoding succeeds; exceptions of other types pass through.
  const auto errorId = [&](const Bytes& chunk) {
    try {
      DecodeState(chunk, 0, parameters);
    } catch (const json::exception& error) {
      return error.id;
    }
    return 0;
  };
  const Bytes document = Document();
  // Cutting the document after 50 bytes leaves a value unfinished.
  EXPECT_EQ(errorId(Bytes(document.begin(), document.begin() + 50)), 110); // unexpected end of input
  EXPECT_EQ(errorId(json::to_msgpack(json::array())), 304);
  EXPECT_EQ(errorId(Document([](json& d) { d.erase("settings"); })), 403);
  EXPECT_EQ(errorId(Document([](json& d) { d.erase("automation"); })), 403);
  EXPECT_EQ(errorId(Document([](json& d) { d["internal"]["bypassed"] = 1; })), 302);
  EXPECT_EQ(errorId(Document([](json& d) { d["automation"]["drive"] = nullptr; })), 302);
  EXPECT_THROW(DecodeState(Bytes{}, 0, parameters), std::out_of_range);
  // kMaxStateDepth + 1 nested one-element arrays (0x91) around a zero exceed the depth limit.
  // After one wrapper is removed, exactly kMaxStateDepth levels remain, and they decode to
  // kMaxStateDepth + 1 bytes in all.
  Bytes deep(kMaxStateDepth + 1, 0x91);
  deep.push_back(0x00);
  EXPECT_THROW(DecodeFirstMessagePackValue(deep), std::length_error);
  deep.erase(deep.begin());
  EXPECT_EQ(DecodeFirstMessagePackValue(deep).length, kMaxStateDepth + 1);
}

} // namespace
} // namespace tes
