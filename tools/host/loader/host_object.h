#pragma once
// Reference counting and interface lookup for the objects the host lends to a plug-in (context, streams,
// parameter changes). The host owns them and outlives every plug-in reference, so release never deletes.

#include <atomic>

#include "framework/vst3/abi/funknown.h"

namespace orvane::host {

// The object's `Interface`, with a reference the caller owns, or null when it has none.
template <class Interface>
Interface* QueryInterface(Steinberg::FUnknown* object) {
  void* result = nullptr;
  if (object == nullptr ||
      object->queryInterface(Steinberg::AsTuid(Interface::kIid), &result) != Steinberg::kResultOk) {
    return nullptr;
  }
  return static_cast<Interface*>(result);
}

template <class Interface>
class HostObject : public Interface {
public:
  Steinberg::tresult queryInterface(const Steinberg::TUID interfaceId, void** object) override {
    if (object == nullptr)
      return Steinberg::kInvalidArgument;
    if (Steinberg::SameId(interfaceId, Steinberg::FUnknown::kIid) || Steinberg::SameId(interfaceId, Interface::kIid)) {
      *object = static_cast<Interface*>(this);
      addRef();
      return Steinberg::kResultOk;
    }
    *object = nullptr;
    return Steinberg::kNoInterface;
  }
  Steinberg::uint32 addRef() override { return ++references_; }
  Steinberg::uint32 release() override { return --references_; }
  // References the plug-in still holds.
  Steinberg::uint32 References() const noexcept { return references_.load(); }

protected:
  ~HostObject() = default;

private:
  std::atomic<Steinberg::uint32> references_{0};
};

} // namespace orvane::host
