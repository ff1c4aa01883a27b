#include "tools/host/loader/plugin_instance.h"
#include "tools/host/loader/vst2_module.h"
#include "tools/host/loader/vst2_plugin_instance.h"
#include "tools/host/loader/vst3_plugin_instance.h"

namespace orvane::host {

std::unique_ptr<PluginInstance> OpenPlugin(const std::filesystem::path& path) {
  // A shared object with a VST2 entry and no VST3 factory is a VST2 plug-in; anything else goes to the
  // VST3 loader, which reports a path that is no bundle.
  if (IsVst2Module(path))
    return std::make_unique<Vst2PluginInstance>(path);
  return std::make_unique<Vst3PluginInstance>(path);
}

} // namespace orvane::host
