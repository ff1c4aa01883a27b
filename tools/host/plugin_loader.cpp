#include "tools/host/plugin_instance.h"
#include "tools/host/vst3_plugin_instance.h"

namespace orvane::host {

std::unique_ptr<PluginInstance> OpenPlugin(const std::filesystem::path& path) {
  // One format so far; the VST3 loader reports a path that is no bundle.
  return std::make_unique<Vst3PluginInstance>(path);
}

} // namespace orvane::host
