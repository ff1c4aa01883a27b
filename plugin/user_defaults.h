#pragma once

#include <nlohmann/json.hpp>

#include "plugin/parameter_access.h"
#include "plugin/plugin_settings.h"

namespace tes {

// Takes a defaults document into a newly built plug-in, in this order: the five settings, only when they are
// valid; then "Hal:preserve" and then "Hal:saturate" from "automation" (the other parameters always start at
// their defaults). Raises at the first fault (the JSON library's errors for a missing member or a value that is
// no number); what was stored before it stays.
void TakeDefaultSettings(const nlohmann::json& document, PluginSettings& settings, ParameterAccess& parameters);

// Reads "Default.json" and takes it as above. Every error (no file, no JSON, a document of the wrong shape) is
// dropped: the user's defaults are a convenience, and a plug-in without them still works.
void LoadDefaultSettings(PluginSettings& settings, ParameterAccess& parameters) noexcept;

} // namespace tes
