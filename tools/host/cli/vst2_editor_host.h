#pragma once
// A VST2 editor hosted on Linux: effEditGetRect for its size, effEditOpen with our window's id, an
// effEditIdle call per frame, effEditClose; its audioMasterSizeWindow requests go to our window.

#include "tools/host/cli/editor_host.h"
#include "tools/host/loader/vst2_plugin.h"

namespace orvane::host {

class Vst2EditorHost final : public EditorHost {
public:
  // Throws HostError when the effect reports no editor.
  explicit Vst2EditorHost(Vst2Plugin& plugin);
  Vst2EditorHost(const Vst2EditorHost&) = delete;
  Vst2EditorHost& operator=(const Vst2EditorHost&) = delete;
  ~Vst2EditorHost() override;

  EditorSize Size() override;
  void Open(unsigned long parent) override;
  void Close() noexcept override;
  void Descriptors(std::vector<int>& fds) const override { fds.clear(); }
  void Readable(int) override {}
  void Tick() override;

private:
  Vst2Plugin& plugin;
  bool open = false;
};

} // namespace orvane::host
