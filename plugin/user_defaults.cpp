#include "plugin/user_defaults.h"

#include <exception>
#include <string>

#include "plugin/default_settings_file.h"
#include "plugin/parameters.h"
#include "plugin/settings_document.h"

namespace tes {
namespace {

// The limiter model's parameters are the only ones a new instance takes from the defaults file.
constexpr ParamIndex kDefaultModelParameters[] = {kParamPreserve, kParamSaturate};

} // namespace

void TakeDefaultSettings(const nlohmann::json& document, PluginSettings& settings, ParameterAccess& parameters) {
  const PluginSettings stored = SettingsFromJson(document);
  if (!SettingsAreValid(stored)) {
    return;
  }
  settings = stored;
  for (const ParamIndex parameter : kDefaultModelParameters) {
    const std::string name(InfoOf(parameter).name);
    const double value = ParameterValueFromJson(document.at("automation").at(name));
    if (const int index = FindParameter(parameters, name); index >= 0) {
      parameters.Set(index, value);
    }
  }
}

void LoadDefaultSettings(PluginSettings& settings, ParameterAccess& parameters) noexcept {
  try {
    TakeDefaultSettings(ReadDefaultSettings(), settings, parameters);
  } catch (const std::exception&) {
    // Keep what the constructor set (and whatever was taken before the fault).
  }
}

} // namespace tes
