#pragma once

#include "framework/plug/iplugin_base.h"
#include "framework/plug/plugin_config.h"

namespace iplug {

// The plug-in side as a binding sees it: the configuration, plus the host-notification hooks of
// IEditorDelegate (BeginInformHostOfParamChange, InformHostOfParamChange, EndInformHostOfParamChange)
// that a binding overrides to reach its host. The latency hook is IPlugProcessor's.
class IPlugAPIBase : public IPluginBase {
public:
  explicit IPlugAPIBase(const PluginConfig& config);

  // any thread
  const PluginConfig& Config() const noexcept { return config; }

private:
  PluginConfig config;
};

} // namespace iplug
