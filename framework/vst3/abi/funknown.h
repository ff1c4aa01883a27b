#pragma once
// The base of every VST3 interface, and the plug-in base. Interfaces hold only pure virtual functions in
// vtable slot order and no virtual destructor (one would take two slots and shift every later one); the
// protected destructor keeps anyone from deleting an object through an interface pointer.

#include <cstring>

#include "framework/vst3/abi/types.h"

namespace Steinberg {

class FUnknown {
public:
  static constexpr InterfaceId kIid = MakeInterfaceId(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
  // Stores the pointer to the sub-object that implements `interfaceId` and adds a reference, or stores null
  // and answers kNoInterface.
  virtual tresult queryInterface(const TUID interfaceId, void** object) = 0; // slot 0
  virtual uint32 addRef() = 0;                                               // slot 1
  virtual uint32 release() = 0;                                              // slot 2

protected:
  ~FUnknown() = default;
};

class IPluginBase : public FUnknown {
public:
  static constexpr InterfaceId kIid = MakeInterfaceId(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
  virtual tresult initialize(FUnknown* context) = 0; // slot 3
  virtual tresult terminate() = 0;                   // slot 4

protected:
  ~IPluginBase() = default;
};

// The identifier as the 16 bytes a TUID parameter points at.
inline const int8* AsTuid(const InterfaceId& id) noexcept { return reinterpret_cast<const int8*>(id.data()); }

// True when the 16 bytes at `tuid` are `id`. A null `tuid` matches nothing.
inline bool SameId(const void* tuid, const InterfaceId& id) noexcept {
  return tuid != nullptr && std::memcmp(tuid, id.data(), id.size()) == 0;
}

} // namespace Steinberg

static_assert(Steinberg::FUnknown::kIid == Steinberg::InterfaceId{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0,
                                                                  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46});
static_assert(Steinberg::IPluginBase::kIid == Steinberg::InterfaceId{0x22, 0x88, 0x8D, 0xDB, 0x15, 0x6E, 0x45, 0xAE,
                                                                     0x83, 0x58, 0xB3, 0x48, 0x08, 0x19, 0x06, 0x25});
