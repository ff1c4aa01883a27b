/*
 * Drives a VST2 editor through dispatcher calls, tracking whether it is open so that Close and
 * Tick do nothing when it is closed. The plug-in's size-window requests go to the resize callback
 * set on this host.
 */
#include "tools/host/cli/vst2_editor_host.h"

#include <cstdint>

#include "tools/host/loader/host_error.h"

namespace orvane::host {

Vst2EditorHost::Vst2EditorHost(Vst2Plugin& plugin) : plugin(plugin) {
  if ((plugin.Effect().flags & vst2::kFlagHasEditor) == 0)
    throw HostError("the plug-in has no editor");
  // The lambda captures this, so the destructor clears sizeWindow; with no resize set, requests
  // answer false.
  plugin.sizeWindow = [this](int width, int height) { return resize && resize(width, height); };
}

Vst2EditorHost::~Vst2EditorHost() {
  Close();
  plugin.sizeWindow = nullptr;
}

EditorSize Vst2EditorHost::Size() {
  vst2::ERect* rect = nullptr;
  if (plugin.Dispatch(vst2::effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr)
    return {};
  return {rect->right - rect->left, rect->bottom - rect->top};
}

void Vst2EditorHost::Open(unsigned long parent) {
  void* parentId = reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent));
  if (plugin.Dispatch(vst2::effEditOpen, 0, 0, parentId) == 0)
    throw HostError("the plug-in's editor did not open");
  open = true;
}

void Vst2EditorHost::Close() noexcept {
  if (!open)
    return;
  // Cleared before dispatching, so a close that throws is never sent twice.
  open = false;
  try {
    plugin.Dispatch(vst2::effEditClose);
  } catch (...) {
  }
}

void Vst2EditorHost::Tick() {
  if (open)
    plugin.Dispatch(vst2::effEditIdle);
}

} // namespace orvane::host
