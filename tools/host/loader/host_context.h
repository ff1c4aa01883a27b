#pragma once
// What the host lends a plug-in: its application context (passed to initialize) and its component
// handler (passed to setComponentHandler), which records the edits and restart requests it receives.

#include <atomic>

#include "framework/vst3/abi/edit_controller.h"
#include "framework/vst3/abi/host_application.h"
#include "tools/host/loader/host_object.h"

namespace orvane::host {

class HostApplication final : public HostObject<Steinberg::Vst::IHostApplication> {
public:
  Steinberg::tresult getName(Steinberg::Vst::String128 name) override;
  Steinberg::tresult createInstance(Steinberg::TUID cid, Steinberg::TUID interfaceId, void** object) override;
};

class ComponentHandler final : public HostObject<Steinberg::Vst::IComponentHandler> {
public:
  Steinberg::tresult beginEdit(Steinberg::Vst::ParamID id) override;
  Steinberg::tresult performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue normalized) override;
  Steinberg::tresult endEdit(Steinberg::Vst::ParamID id) override;
  Steinberg::tresult restartComponent(Steinberg::int32 flags) override;

  // Restart requests received so far, and the flags of all of them together.
  int RestartCount() const noexcept { return restartCount_.load(); }
  Steinberg::int32 RestartFlags() const noexcept { return restartFlags_.load(); }
  int EditCount() const noexcept { return editCount_.load(); }

private:
  std::atomic<int> restartCount_{0};
  std::atomic<Steinberg::int32> restartFlags_{0};
  std::atomic<int> editCount_{0};
};

} // namespace orvane::host
