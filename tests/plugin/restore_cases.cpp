/*
 * Builds the table of restore cases that the restore tests run. A valid document comes from
 * default settings and default automation as JSON, optionally edited, then encoded as MessagePack.
 * Each row gives a chunk, a start position, the expected answer, and the settings and parameters
 * expected after restoring into a plug-in that holds kBefore and kParametersBefore. Failing rows
 * expect -1 with that prior state untouched; accepted rows expect the answer to be the position
 * just past the document. The rows cover bad positions, truncated or malformed bytes, wrong types,
 * too deep or too long data, headers and trailers, and odd values that are still accepted.
 */
#include "restore_cases.h"

#include <cmath>

#include "plugin/settings_document.h"
#include "plugin/state_codec.h"

namespace tes::test {

using nlohmann::json;

// A null edit encodes the document a plug-in at its defaults would save; otherwise the edit
// changes the JSON before encoding.
Bytes Document(const std::function<void(json&)>& edit) {
  const TableParameters parameters;
  json document = SettingsToJson(PluginSettings{}, AutomationToJson(parameters));
  if (edit) {
    edit(document);
  }
  return EncodeMessagePack(document);
}

// first is taken by value, so the caller's bytes stay as they were.
Bytes Concat(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

std::vector<RestoreCase> AllRestoreCases() {
  const Bytes document = Document();
  // end is the first position that is no longer a valid start, and it is the answer for a document
  // read from 0.
  const int end = static_cast<int>(document.size());
  // A failure must store nothing, so the expected state is exactly what the plug-in held before,
  // which differs from the defaults in every field.
  const auto failing = [](const char* what, Bytes chunk, int startPos = 0) {
    return RestoreCase{what, std::move(chunk), startPos, -1, kBefore, kParametersBefore};
  };
  // Starting at 0, the answer is the chunk's size, so these documents must fill their chunk
  // exactly.
  const auto restored = [](const char* what, Bytes chunk, SettingsValues settings, std::vector<double> parameters) {
    const int answer = static_cast<int>(chunk.size());
    return RestoreCase{what, std::move(chunk), 0, answer, settings, std::move(parameters)};
  };
  // In MessagePack, 0x91 opens an array of one element, so depth copies followed by the integer 0
  // nest depth arrays around it. 100000 goes far past the limit without building any JSON.
  const auto nested = [](std::size_t depth) {
    Bytes bytes(depth, 0x91); // arrays of one element, inside each other
    bytes.push_back(0x00);
    return bytes;
  };
  // kMaxStateDepth arrays around 0; placed as a member inside the document's map, the whole goes
  // one level past the limit.
  json deep = 0;
  for (std::size_t i = 0; i < kMaxStateDepth; ++i) {
    deep = json::array({deep});
  }
  const Bytes deepMember = Document([&](json& d) { d["extra"] = deep; });
  // An 8-byte header with start 8 gives the answer 8 + end, and a 4-byte trailer leaves the answer
  // at end, so reading stops where the document stops. A failure on any field, even the last
  // parameter, stores nothing. A non-object automation is accepted: settings are restored to
  // defaults while the parameters keep what they held before.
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
      {"plain", document, 0, end, kDefaults, kParameterDefaults},
      {"after an 8-byte header", Concat(Bytes(8, 0xab), document), 8, 8 + end, kDefaults, kParameterDefaults},
      {"followed by a 4-byte flag", Concat(document, Bytes{1, 0, 0, 0}), 0, end, kDefaults, kParameterDefaults},
      restored("theme 9 resets all five", Document([](json& d) {
                 // Theme 9 is out of range, so all five settings return to defaults, including the
                 // internal ones set here. The automation is still applied: drive 5 lands, and
                 // every other parameter takes its default.
                 d["settings"]["theme_selection"] = 9;
                 d["internal"] = {{"bypassed", true}, {"gain_mode", 1}};
                 d["automation"]["drive"] = 5.0;
               }),
               kDefaults, {5, -1, -1, 0, 50, 0}),
      restored("scale 6 resets all five", Document([](json& d) { d["settings"]["scale_selection"] = 6; }), kDefaults,
               kParameterDefaults),
      restored("model 1 resets all five", Document([](json& d) { d["settings"]["active_limiter_model"] = 1; }),
               kDefaults, kParameterDefaults),
      restored("no internal", Document([](json& d) { d.erase("internal"); }), kDefaults, kParameterDefaults),
      restored("gain mode 7", Document([](json& d) { d["internal"]["gain_mode"] = 7; }), {0, false, 7, 0, 2},
               kParameterDefaults),
      restored("theme true, scale 2.9", Document([](json& d) {
                 // A boolean theme and a fractional scale are accepted rather than refused, unlike
                 // the string theme among the failures, giving the settings row below.
                 d["settings"]["theme_selection"] = true;
                 d["settings"]["scale_selection"] = 2.9;
               }),
               {0, false, 0, 1, 2}, kParameterDefaults),
      restored("version 1", Document([](json& d) { d["version"] = 1; }), kDefaults, kParameterDefaults),
      restored("settings an array", Document([](json& d) {
                 // An array in place of the settings object is accepted with default settings,
                 // while bypassed from the internal object is still read.
                 d["settings"] = json::array({7});
                 d["internal"]["bypassed"] = true;
               }),
               {0, true, 0, 0, 2}, kParameterDefaults),
      restored("automation partial, clamped, unknown names ignored", Document([](json& d) {
                 // Only the named parameters change, and drive's 30 is clamped to 20. A name the
                 // table lacks is ignored even with a string value, and parameters left out keep
                 // what they held before.
                 d["automation"] = {{"drive", 30}, {"unknown", "x"}, {"Hal:preserve", -4.0}};
               }),
               kDefaults, {20, -4, -2, 1, 0, 20}),
      restored("automation not an object", Document([](json& d) { d["automation"] = 5; }), kDefaults,
               kParametersBefore),
  };
}

} // namespace tes::test
