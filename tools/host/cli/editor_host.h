#pragma once
// A plug-in's editor as orvane-host hosts it, whatever the format: opened inside a window of ours, then
// ticked 60 times a second and told when the descriptors it watches turn readable. Host (UI) thread only.

#include <functional>
#include <memory>
#include <vector>

#include "tools/host/loader/plugin_instance.h"

namespace orvane::host {

struct EditorSize {
  int width = 0;
  int height = 0;
};

class EditorHost {
public:
  virtual ~EditorHost() = default;

  // The size the editor asks for before it opens (pixels).
  virtual EditorSize Size() = 0;
  // Opens it inside the X11 window `parent`. Throws HostError when it refuses.
  virtual void Open(unsigned long parent) = 0;
  // Closes it; nothing when it is closed.
  virtual void Close() noexcept = 0;
  // The descriptors the editor asked us to watch, into `fds` (its memory reused), and the call when one is
  // readable.
  virtual void Descriptors(std::vector<int>& fds) const = 0;
  virtual void Readable(int fd) = 0;
  // One frame's worth of the host's calls: the editor's timers, or its idle call.
  virtual void Tick() = 0;

  // The editor asks for another size; true when the window now has it.
  std::function<bool(int width, int height)> resize;
};

// The editor host for `plugin` (a VST3 or VST2 instance). Throws HostError when the plug-in has no editor
// that opens in an X11 window.
std::unique_ptr<EditorHost> MakeEditorHost(PluginInstance& plugin);

} // namespace orvane::host
