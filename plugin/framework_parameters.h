#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/plug/iplugin_base.h"
#include "plugin/parameter_access.h"

namespace tes {

// A plug-in's framework parameters, seen by the settings code. A view made from a const plug-in reads only.
class FrameworkParameters final : public ParameterAccess {
public:
  explicit FrameworkParameters(iplug::IPluginBase& plugin) noexcept : reader(&plugin), writer(&plugin) {}
  explicit FrameworkParameters(const iplug::IPluginBase& plugin) noexcept : reader(&plugin) {}

  int Count() const override { return reader->ParamCount(); }
  std::string_view Name(int index) const override { return reader->ParamAt(index)->Name(); }
  double Value(int index) const override { return reader->ParamAt(index)->Value(); }
  // Throws std::logic_error on a read-only view.
  void Set(int index, double value) override;

private:
  const iplug::IPluginBase* reader;
  iplug::IPluginBase* writer = nullptr;
};

// The settings document's "automation" member from the plug-in's parameters (also what "store default" saves).
nlohmann::json AutomationToJson(const iplug::IPluginBase& plugin);

} // namespace tes
