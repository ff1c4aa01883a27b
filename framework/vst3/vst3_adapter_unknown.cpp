// Life cycle of the adapter: interfaces, references, initialise/terminate and the host's handler.

#include "framework/vst3/vst3_adapter.h"
#include "framework/vst3/vst3_context_menu.h"
#include "framework/vst3/vst3_guard.h"

namespace iplug::vst3 {

using namespace Steinberg;
using Steinberg::Vst::IComponentHandler;

VST3Adapter::VST3Adapter(std::unique_ptr<IPlugVST3> plugIn) : plug(std::move(plugIn)) {
  VST3HostHooks hooks;
  hooks.latencyChanged = [this](int) {
    // The new value is already what getLatencySamples answers; the host re-reads it.
    WithHandler([](IComponentHandler& handler) { handler.restartComponent(Vst::kLatencyChanged); });
  };
  hooks.beginEdit = [this](int paramId) {
    WithHandler([paramId](IComponentHandler& handler) { handler.beginEdit(static_cast<Vst::ParamID>(paramId)); });
  };
  hooks.performEdit = [this](int paramId, double normalized) {
    WithHandler([paramId, normalized](IComponentHandler& handler) {
      handler.performEdit(static_cast<Vst::ParamID>(paramId), normalized);
    });
  };
  hooks.endEdit = [this](int paramId) {
    WithHandler([paramId](IComponentHandler& handler) { handler.endEdit(static_cast<Vst::ParamID>(paramId)); });
  };
  hooks.paramContextMenu = [this](int paramId, const std::vector<ParamMenuItem>& items, float x, float y,
                                  ParamMenuPick pick) {
    bool shown = false;
    IPlugView* view = attachedView;
    if (view == nullptr)
      return false; // the host's menus belong to a view
    WithHandler([&](IComponentHandler& handler) {
      try {
        shown = PopupHostParamMenu(handler, *view, static_cast<Vst::ParamID>(paramId), items, x, y, std::move(pick));
      } catch (...) {
        shown = false; // the editor's own menu stands in
      }
    });
    return shown;
  };
  plug->SetHostHooks(std::move(hooks));
}

VST3Adapter::~VST3Adapter() {
  if (componentHandler != nullptr)
    componentHandler->release();
}

template <class Call>
void VST3Adapter::WithHandler(Call&& call) {
  // The call runs outside the lock: a host may answer a restart by calling straight back into us (set-up,
  // activation, even setComponentHandler), which would otherwise find the lock taken.
  IComponentHandler* handler = nullptr;
  {
    std::lock_guard lock(handlerMutex);
    handler = componentHandler;
    if (handler != nullptr)
      handler->addRef();
  }
  if (handler == nullptr)
    return;
  call(*handler);
  handler->release();
}

tresult VST3Adapter::queryInterface(const TUID interfaceId, void** object) {
  if (object == nullptr)
    return kInvalidArgument;
  *object = nullptr;
  if (interfaceId == nullptr)
    return kInvalidArgument;
  if (SameId(interfaceId, FUnknown::kIid) || SameId(interfaceId, IPluginBase::kIid) ||
      SameId(interfaceId, Vst::IComponent::kIid)) {
    *object = static_cast<Vst::IComponent*>(this);
  } else if (SameId(interfaceId, Vst::IAudioProcessor::kIid)) {
    *object = static_cast<Vst::IAudioProcessor*>(this);
  } else if (SameId(interfaceId, Vst::IEditController::kIid)) {
    *object = static_cast<Vst::IEditController*>(this);
  } else if (SameId(interfaceId, Vst::IProcessContextRequirements::kIid)) {
    *object = static_cast<Vst::IProcessContextRequirements*>(this);
  } else {
    return kNoInterface;
  }
  addRef();
  return kResultOk;
}

uint32 VST3Adapter::addRef() { return references.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32 VST3Adapter::release() {
  const uint32 left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0)
    delete this;
  return left;
}

tresult VST3Adapter::initialize(FUnknown*) {
  // Hosts that see one object as component and controller may initialise it once as each.
  if (initialized)
    return kResultOk;
  return Guarded([&] {
    if (!plug->Initialize())
      return kResultFalse;
    initialized = true;
    return kResultOk;
  });
}

tresult VST3Adapter::terminate() {
  // Terminated as component and again as controller: the second call finds nothing left to do.
  return Guarded([&] {
    if (initialized)
      plug->Terminate();
    initialized = false;
    std::lock_guard lock(handlerMutex);
    if (componentHandler != nullptr)
      componentHandler->release();
    componentHandler = nullptr;
    return kResultOk;
  });
}

tresult VST3Adapter::setComponentHandler(IComponentHandler* handler) {
  return Guarded([&] {
    std::lock_guard lock(handlerMutex);
    if (handler == componentHandler)
      return kResultOk;
    if (handler != nullptr)
      handler->addRef();
    if (componentHandler != nullptr)
      componentHandler->release();
    componentHandler = handler;
    return kResultOk;
  });
}

} // namespace iplug::vst3
