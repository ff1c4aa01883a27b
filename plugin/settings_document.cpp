/*
 * Converts the plug-in settings and parameter values to and from one JSON document. Reading looks
 * up each member by key, converts numeric members to 32 bits through Int32FromJson and leaves
 * absent ones at their defaults. A member of the wrong type raises the JSON library's type error
 * 302.
 */
#include "plugin/settings_document.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "plugin/plugin_version.h"

namespace tes {
namespace {

using nlohmann::json;

// Builds the library's own type error 302, pointing at the offending value.
[[noreturn]] void RaiseNotANumber(const json& value) {
  throw json::type_error::create(302, std::string("type must be number, but is ") + value.type_name(), &value);
}

// Floating-point to 32 bits as the processor's truncating conversion does it: out of range (and NaN) gives the
// smallest 32-bit integer.
std::int32_t TruncateToInt32(double value) noexcept {
  // The bounds sit one past each end of the int32 range, so anything that truncates into range
  // converts: -2147483648.9 gives INT32_MIN, and 2147483647.9 gives INT32_MAX.
  if (value > -2147483649.0 && value < 2147483648.0) {
    return static_cast<std::int32_t>(value);
  }
  // NaN fails both comparisons and lands here.
  return INT32_MIN;
}

std::int32_t Int32FromJson(const json& value, bool acceptBoolean) {
  switch (value.type()) {
  case json::value_t::number_integer:
    // Keeps the low 32 bits: 4294967297 becomes 1, and -1 stays -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value.get<std::int64_t>()));
  case json::value_t::number_unsigned:
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value.get<std::uint64_t>()));
  case json::value_t::number_float:
    return TruncateToInt32(value.get<double>());
  case json::value_t::boolean:
    if (acceptBoolean) {
      return value.get<bool>() ? 1 : 0;
    }
    RaiseNotANumber(value);
  default:
    RaiseNotANumber(value);
  }
}

} // namespace

SettingsDocument SettingsToJson(const PluginSettings& settings, const json& automation) {
  SettingsDocument document = json::object();
  document["version"] = std::int64_t{kPluginVersion};
  document["settings"] = {
      {"theme_selection", std::int64_t{settings.theme_selection.load()}},
      {"scale_selection", std::int64_t{settings.scale_selection.load()}},
      {"active_limiter_model", std::int64_t{settings.active_limiter_model.load()}},
  };
  document["internal"] = {
      {"bypassed", settings.bypassed.load()},
      {"gain_mode", std::int64_t{settings.gain_mode.load()}},
  };
  // Copied as given; nothing here checks its values.
  document["automation"] = automation;
  return document;
}

template <typename T>
void ReadIntIfPresent(const json& object, const std::string& key, std::atomic<T>& target) {
  const auto member = object.find(key);
  if (member == object.end()) {
    return;
  }
  constexpr bool acceptBoolean = std::is_same_v<T, std::int32_t>;
  target.exchange(static_cast<T>(Int32FromJson(*member, acceptBoolean)));
}

template void ReadIntIfPresent<std::int32_t>(const json&, const std::string&, std::atomic<std::int32_t>&);
template void ReadIntIfPresent<GainMode>(const json&, const std::string&, std::atomic<GainMode>&);

PluginSettings SettingsFromJson(const json& document) {
  // Starts from the defaults: with an empty "settings" object, the result has model 0, theme 0 and
  // scale 2.
  PluginSettings local;
  // The version only has to be there and be numeric; every version reads the same way.
  const json& version = document.at("version");
  // Booleans pass as well; a string, a null or a container raises 302.
  if (!version.is_number() && !version.is_boolean()) {
    RaiseNotANumber(version);
  }
  // Required, while "internal" below is optional.
  const json& settings = document.at("settings");
  ReadIntIfPresent(settings, "scale_selection", local.scale_selection);
  ReadIntIfPresent(settings, "theme_selection", local.theme_selection);
  ReadIntIfPresent(settings, "active_limiter_model", local.active_limiter_model);

  const auto internal = document.find("internal");
  // find on a non-object yields end, so an "internal" that is not an object is ignored.
  if (internal != document.end()) {
    const auto bypassed = internal->find("bypassed");
    if (bypassed != internal->end()) {
      // Only a JSON boolean is accepted here; 0 or 1 raises 302.
      local.bypassed.exchange(bypassed->get<bool>());
    }
    ReadIntIfPresent(*internal, "gain_mode", local.gain_mode);
  }
  PluginSettings result;
  result = local;
  return result;
}

json AutomationToJson(const ParameterAccess& parameters) {
  json automation = json::object();
  // Keyed by name: if two parameters share a name, only the later value is kept.
  for (int index = 0; index < parameters.Count(); ++index) {
    automation[std::string(parameters.Name(index))] = parameters.Value(index);
  }
  return automation;
}

double ParameterValueFromJson(const json& value) {
  if (!value.is_number()) {
    RaiseNotANumber(value);
  }
  const double number = value.get<double>();
  // Infinities pass; only NaN is refused.
  if (std::isnan(number)) {
    throw std::domain_error("parameter value is not a number");
  }
  return number;
}

} // namespace tes
