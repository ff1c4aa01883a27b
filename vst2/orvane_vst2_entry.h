#pragma once

#include "framework/vst2/vst2_abi.h"

namespace tes {

// The work of the module's entry points: one Orvane effect for this host, its one program "Empty" holding
// the fresh plug-in's state. Null when the host is missing or too old, or when anything fails.
vst2::AEffect* CreateOrvaneEffect(vst2::HostCallback hostCallback) noexcept;

} // namespace tes
