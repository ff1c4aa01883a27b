// A VST3 module with the test editor, for the tests of orvane-host show.

#include <cstring>
#include <memory>

#include "framework/vst3/plugin_factory.h"
#include "framework/vst3/vst3_adapter.h"
#include "tests/editor/window_test_plugin.h"

namespace {

using namespace Steinberg;

// Hands the plug-in's ownership to the adapter. The cast returns the adapter through its
// IAudioProcessor base, the pointer the factory gives out.
FUnknown* CreateInstance(void*) {
  auto plugin = std::make_unique<tes::test::WindowTestPlugin<iplug::IPlugVST3>>();
  return static_cast<Vst::IAudioProcessor*>(new iplug::vst3::VST3Adapter(std::move(plugin)));
}

} // namespace

extern "C" {

// Builds a factory with one registered class, which makes instances through CreateInstance.
__attribute__((visibility("default"))) IPluginFactory* GetPluginFactory() {
  PFactoryInfo info{};
  std::strcpy(info.vendor, "Tessaro");
  info.flags = PFactoryInfo::kUnicode;
  auto* factory = new CPluginFactory(info, nullptr);
  PClassInfo2 classInfo{};
  // The class id field holds 16 bytes and the text is exactly 16 characters long, so memcpy fills
  // it without a terminator.
  std::memcpy(classInfo.cid, "WindowTestPlugin", sizeof(classInfo.cid));
  classInfo.cardinality = kManyInstances;
  std::strcpy(classInfo.category, "Audio Module Class");
  std::strcpy(classInfo.name, "Window test");
  std::strcpy(classInfo.subCategories, "Fx");
  std::strcpy(classInfo.version, "1.0.0");
  std::strcpy(classInfo.sdkVersion, "VST 3.7.4");
  factory->registerClass(classInfo, &CreateInstance);
  return factory;
}

// The module needs no setup or teardown, so both entry points just report success.
__attribute__((visibility("default"))) bool ModuleEntry(void*) { return true; }
__attribute__((visibility("default"))) bool ModuleExit() { return true; }

} // extern "C"
