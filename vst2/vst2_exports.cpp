// The module's two exported entry points. Everything else stays hidden (vst2_exports.map).

#include "vst2/orvane_vst2_entry.h"

#define ORVANE_VST2_EXPORT __attribute__((visibility("default")))

extern "C" {

// The entry hosts look for first.
ORVANE_VST2_EXPORT vst2::AEffect* VSTPluginMain(vst2::HostCallback hostCallback) {
  return tes::CreateOrvaneEffect(hostCallback);
}

// The older name some hosts fall back to, with the same pointer-sized callback argument: a 32-bit integer
// would cut a 64-bit callback address. C++ reserves ::main for the program, so the function has another
// name and only its symbol is "main".
ORVANE_VST2_EXPORT vst2::AEffect* OrvaneLegacyMain(vst2::HostCallback hostCallback) __asm__("main");
vst2::AEffect* OrvaneLegacyMain(vst2::HostCallback hostCallback) { return tes::CreateOrvaneEffect(hostCallback); }

} // extern "C"
