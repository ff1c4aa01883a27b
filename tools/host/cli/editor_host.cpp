/*
 * Chooses the editor host by the plug-in instance's concrete type, trying VST3 first and then
 * VST2, and builds it on that instance's Plugin(); any other instance type is refused with
 * HostError.
 */
#include "tools/host/cli/editor_host.h"

#include "tools/host/cli/vst2_editor_host.h"
#include "tools/host/cli/vst3_editor_host.h"
#include "tools/host/loader/host_error.h"
#include "tools/host/loader/vst2_plugin_instance.h"
#include "tools/host/loader/vst3_plugin_instance.h"

namespace orvane::host {

std::unique_ptr<EditorHost> MakeEditorHost(PluginInstance& plugin) {
  if (auto* vst3 = dynamic_cast<Vst3PluginInstance*>(&plugin))
    return std::make_unique<Vst3EditorHost>(vst3->Plugin());
  if (auto* vst2 = dynamic_cast<Vst2PluginInstance*>(&plugin))
    return std::make_unique<Vst2EditorHost>(vst2->Plugin());
  throw HostError("the plug-in's format has no editor this host can open");
}

} // namespace orvane::host
