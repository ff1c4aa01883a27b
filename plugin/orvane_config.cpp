#include "plugin/orvane_config.h"

#include "plugin/parameters.h"
#include "plugin/state_codec.h"

namespace tes {

iplug::PluginConfig MakePluginConfig() {
  iplug::PluginConfig config;
  config.paramCount = kNumParams;
  config.presetCount = 1; // the VST2 binding's one preset
  config.channelIO = "2-2";
  config.pluginName = "Orvane";
  config.productName = "Orvane";
  config.makerName = "Tessaro";
  config.vendorVersion = kPluginVersion;
  config.uniqueId = kPluginUniqueId;
  config.makerId = kPluginMakerId;
  config.latency = 0; // until the first reset reports the model's latency
  config.midiIn = false;
  config.midiOut = false;
  config.mpe = false;
  // VST2 hosts keep the whole settings document through chunks, not just the parameter values.
  config.stateChunks = true;
  config.maxStateBytes = kMaxStateDocumentBytes;
  config.pluginType = 0; // an effect
  config.hasEditor = true;
  config.editorWidth = 1040;
  config.editorHeight = 480;
  config.minWidth = 520;
  config.maxWidth = 2080;
  config.minHeight = 240;
  config.maxHeight = 960;
  config.hostResize = false;
  config.bundleId = "";
  return config;
}

} // namespace tes
