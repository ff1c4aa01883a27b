#pragma once
// The VST3 module's factory entry: the factory information, the class record of the one plug-in class
// and the function that creates it. GetPluginFactory (exported, C linkage) hands out the factory.

#include "framework/vst3/abi/factory.h"

namespace tes::vst3 {

// The class identifier: 0D E7 AE F2 DE 00 4E 4F, then the maker code "Tsro", then the plug-in code "Orvn".
Steinberg::InterfaceId OrvaneClassId() noexcept;
// The factory information every new factory starts from.
Steinberg::PFactoryInfo OrvaneFactoryInfo() noexcept;
// The class record for `classId`: cleared, then every field set; texts cut to their fields, zero-filled.
Steinberg::PClassInfo2 MakeClassInfo(const Steinberg::InterfaceId& classId) noexcept;
// A new plug-in, as the interface the factory registers: one reference, owned by the caller. Instances
// are constructed one at a time across the process. A failed construction frees what it took and throws.
Steinberg::FUnknown* CreateInstance(void* context);

} // namespace tes::vst3

extern "C" {
// Exported: the current factory with a reference added for the caller, or a new one. Null on failure.
__attribute__((visibility("default"))) Steinberg::IPluginFactory* GetPluginFactory();
// Exported: the module's load and unload entries. Counted, so nested pairs are fine; both answer true.
__attribute__((visibility("default"))) bool ModuleEntry(void* sharedLibraryHandle);
__attribute__((visibility("default"))) bool ModuleExit();
}
