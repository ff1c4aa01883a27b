/*
 * Writes need the plug-in pointer that only the non-const constructor sets, and AutomationToJson
 * builds a read-only view, so it never writes.
 */
#include "plugin/framework_parameters.h"

#include <stdexcept>

#include "plugin/settings_document.h"

namespace tes {

void FrameworkParameters::Set(int index, double value) {
  if (writer == nullptr) {
    throw std::logic_error("parameters are read-only here");
  }
  writer->ParamAt(index)->Set(value);
}

nlohmann::json AutomationToJson(const iplug::IPluginBase& plugin) {
  return AutomationToJson(FrameworkParameters(plugin));
}

} // namespace tes
