#include "vst2/orvane_vst2_entry.h"

#include <memory>
#include <mutex>

#include "framework/vst2/vst2_entry.h"
#include "plugin/editor_library.h"
#include "vst2/orvane_vst2.h"

namespace tes {
namespace {

// Made on first use; destroyed when the module unloads. Separate from the VST3 module's lock.
std::mutex& CreationLock() {
  static std::mutex lock;
  return lock;
}

std::unique_ptr<iplug::IPlugVST2> MakeOrvane(vst2::HostCallback hostCallback) {
  auto plugin = std::make_unique<OrvaneVst2>();
  UseEditorLibrary(*plugin);
  plugin->SetHostCallback(hostCallback);
  return plugin;
}

} // namespace

vst2::AEffect* CreateOrvaneEffect(vst2::HostCallback hostCallback) noexcept {
  return iplug::CreateVST2Effect(hostCallback, MakeOrvane, CreationLock(), "Empty");
}

} // namespace tes
