#include "framework/vst2/vst2_entry.h"

namespace iplug {

vst2::AEffect* CreateVST2Effect(vst2::HostCallback hostCallback, VST2PluginFactory factory, std::mutex& creationLock,
                                const char* presetName) noexcept {
  if (hostCallback == nullptr || factory == nullptr)
    return nullptr;
  try {
    // The host is not asked for its version first: hosts that answer 0 to it load plug-ins all the same.
    std::unique_ptr<IPlugVST2> plugin;
    {
      const std::lock_guard<std::mutex> lock(creationLock);
      plugin = factory(hostCallback);
    }
    if (!plugin)
      return nullptr;
    plugin->MakeDefaultPreset(presetName, plugin->PresetCount());
    return plugin.release()->Effect();
  } catch (...) {
    return nullptr;
  }
}

} // namespace iplug
