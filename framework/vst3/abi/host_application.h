/*
 * Declares the host object a plug-in receives as the context of initialize: it writes the host's
 * name into a String128 and creates host-side objects by class and interface id.
 */
#pragma once
// The context a host passes to initialize.

#include "framework/vst3/abi/funknown.h"

namespace Steinberg::Vst {

class IHostApplication : public FUnknown {
public:
  static constexpr InterfaceId kIid = MakeInterfaceId(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
  virtual tresult getName(String128 name) = 0;                                   // slot 3
  // Same out-pointer pattern as the factory's createInstance.
  virtual tresult createInstance(TUID cid, TUID interfaceId, void** object) = 0; // slot 4

protected:
  ~IHostApplication() = default;
};

} // namespace Steinberg::Vst

static_assert(Steinberg::Vst::IHostApplication::kIid == Steinberg::InterfaceId{0x58, 0xE5, 0x95, 0xCC, 0xDB, 0x2D, 0x49,
                                                                               0x69, 0x8B, 0x6A, 0xAF, 0x8C, 0x36, 0xA6,
                                                                               0x64, 0xE5});
