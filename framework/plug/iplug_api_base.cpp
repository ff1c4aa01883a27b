/*
 * Sizes the plug-in base by the configured parameter and preset counts and keeps the
 * configuration.
 */
#include "framework/plug/iplug_api_base.h"

namespace iplug {

IPlugAPIBase::IPlugAPIBase(const PluginConfig& pluginConfig)
    : IPluginBase(pluginConfig.paramCount, pluginConfig.presetCount), config(pluginConfig) {}

} // namespace iplug
