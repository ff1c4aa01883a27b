/*
 * Builds the table of defaults-file cases. Each row holds a file text, usually the stored document
 * with one edit, and the settings and parameter values a new instance should end up with. A
 * missing, cut or non-JSON file, a refused setting value, a number for bypassed or a missing
 * version sends both settings and parameters back to their defaults. Faults in the automation
 * section change only the parameters.
 */
#include "default_file_cases.h"

#include "restore_cases.h"

namespace tes::test {
namespace {

using nlohmann::json;

// Settings of the stored document: it has no internal section, so the first three stay at zero and
// false, with theme 6 and scale 5 last.
const SettingsValues kStored{0, false, 0, 6, 5};

// A defaults file as "store default" writes it, with settings {theme 6, scale 5} and the model parameters at
// 80 and 30, edited.
json StoredDocument(const std::function<void(json&)>& edit) {
  json document = {
      {"automation",
       {{"Hal:preserve", 80.0},
        {"Hal:saturate", 30.0},
        {"compensate", 5.0},
        {"drive", 10.0},
        {"normalize", -3.0},
        {"threshold", -6.0}}},
      {"settings", {{"active_limiter_model", 0}, {"scale_selection", 5}, {"theme_selection", 6}}},
      {"version", 65537},
  };
  // An empty edit, as text({}) passes, leaves the stored document as written.
  if (edit) {
    edit(document);
  }
  return document;
}

} // namespace

std::vector<LoadCase> LoadCases() {
  // Indented by two spaces, as the store writes its file.
  const auto text = [](const std::function<void(json&)>& edit) { return StoredDocument(edit).dump(2); };
  return {
      {"no file", "", kDefaults, kParameterDefaults},
      {"stored file: settings and the two model parameters only", text({}), kStored, {0, -1, -1, 0, 80, 30}},
      {"cut short", text({}).substr(0, 120), kDefaults, kParameterDefaults},
      {"not json", "defaults", kDefaults, kParameterDefaults},
      {"theme 9", text([](json& d) { d["settings"]["theme_selection"] = 9; }), kDefaults, kParameterDefaults},
      {"scale 6", text([](json& d) { d["settings"]["scale_selection"] = 6; }), kDefaults, kParameterDefaults},
      {"model 1", text([](json& d) { d["settings"]["active_limiter_model"] = 1; }), kDefaults, kParameterDefaults},
      {"internal is taken",
       text([](json& d) {
         // A store never writes internal, yet a file that carries it has bypassed and gain mode 7
         // taken.
         d["internal"] = {{"bypassed", true}, {"gain_mode", 7}};
       }),
       {0, true, 7, 6, 5},
       {0, -1, -1, 0, 80, 30}},
      {"no preserve", text([](json& d) { d["automation"].erase("Hal:preserve"); }), kStored, kParameterDefaults},
      {"no saturate", text([](json& d) { d["automation"].erase("Hal:saturate"); }), kStored, {0, -1, -1, 0, 80, 0}},
      {"no automation", text([](json& d) { d.erase("automation"); }), kStored, kParameterDefaults},
      {"preserve 250 is clamped",
       text([](json& d) { d["automation"]["Hal:preserve"] = 250; }),
       kStored,
       {0, -1, -1, 0, 100, 30}},
      {"preserve a string", text([](json& d) { d["automation"]["Hal:preserve"] = "50"; }), kStored, kParameterDefaults},
      {"saturate a boolean",
       text([](json& d) { d["automation"]["Hal:saturate"] = true; }),
       kStored,
       {0, -1, -1, 0, 80, 0}},
      {"bypassed a number", text([](json& d) {
         d["internal"] = {{"bypassed", 1}};
       }),
       kDefaults, kParameterDefaults},
      {"version missing", text([](json& d) { d.erase("version"); }), kDefaults, kParameterDefaults},
      {"an array", "[1, 2]", kDefaults, kParameterDefaults},
  };
}

} // namespace tes::test
