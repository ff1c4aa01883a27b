// A VST2 plug-in with the test editor, for the tests of orvane-host show.

#include <memory>
#include <mutex>

#include "framework/vst2/vst2_entry.h"
#include "tests/editor/window_test_plugin.h"

namespace {

std::unique_ptr<iplug::IPlugVST2> MakePlugin(vst2::HostCallback host) {
  return std::make_unique<tes::test::WindowTestPlugin<iplug::IPlugVST2>>(host);
}

} // namespace

extern "C" __attribute__((visibility("default"))) vst2::AEffect* VSTPluginMain(vst2::HostCallback host) {
  static std::mutex creation;
  return iplug::CreateVST2Effect(host, &MakePlugin, creation, "Empty");
}
