#pragma once

#include <atomic>
#include <string>

#include <nlohmann/json.hpp>

#include "plugin/parameter_access.h"
#include "plugin/plugin_settings.h"

namespace tes {

// The settings and the parameter values as one JSON object: "automation" (parameter name -> value in the
// parameter's unit), "internal" ("bypassed", "gain_mode"), "settings" ("active_limiter_model",
// "scale_selection", "theme_selection") and "version". Members are kept in ascending key order.
using SettingsDocument = nlohmann::json;

// Builds the document from the settings (atomic loads) and a copy of `automation`.
SettingsDocument SettingsToJson(const PluginSettings& settings, const nlohmann::json& automation);

// Reads the settings out of a document, with defaults for what is absent. Raises the JSON library's errors:
// 304 when the document is no object, 403 when "version" or "settings" is missing, 302 for a value of the wrong
// type. Does not test validity.
PluginSettings SettingsFromJson(const nlohmann::json& document);

// When `object` has a member `key`, converts it (integers: low 32 bits; floating-point: truncated toward zero,
// -2^31 when out of range; booleans 0 or 1, refused for a GainMode target) and exchanges it into `target`;
// otherwise leaves `target` alone. Raises the JSON library's type error 302 for any other member type.
// Instantiated for std::int32_t and GainMode.
template <typename T>
void ReadIntIfPresent(const nlohmann::json& object, const std::string& key, std::atomic<T>& target);

// The "automation" member: every parameter's name with its current value as a floating-point number.
nlohmann::json AutomationToJson(const ParameterAccess& parameters);

// A parameter value from a document: integer and floating-point numbers are accepted. Raises the JSON library's
// type error 302 for anything else, and std::domain_error for a NaN, which no parameter may hold.
double ParameterValueFromJson(const nlohmann::json& value);

} // namespace tes
