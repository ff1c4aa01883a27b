#include "framework/vst2/vst2_entry.h"

namespace iplug {

vst2::AEffect* CreateVST2Effect(vst2::HostCallback hostCallback, VST2PluginFactory factory, std::mutex& creationLock,
                                const char* presetName) noexcept {
  if (hostCallback == nullptr || factory == nullptr)
    return nullptr;
  try {
    if (hostCallback(nullptr, vst2::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
      return nullptr;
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
