#pragma once

#include "framework/vst2/vst2_abi.h"

namespace vst2 {

// Fills the record's function pointers with the entries that reach the plug-in in `effect.object` (an
// iplug::IPlugVST2). Each entry checks the host's arguments and catches whatever the plug-in throws.
void InstallEffectEntries(AEffect& effect) noexcept;

// The dispatcher entry itself, for tests that drive a record directly. host thread unless the opcode says
// otherwise.
IntPtr Dispatch(AEffect* effect, Int32 opcode, Int32 index, IntPtr value, void* ptr, float opt) noexcept;

} // namespace vst2
