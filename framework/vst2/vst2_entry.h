#pragma once

#include <memory>
#include <mutex>

#include "framework/vst2/iplug_vst2.h"

namespace iplug {

// Makes one plug-in for a host callback; may throw.
using VST2PluginFactory = std::unique_ptr<IPlugVST2> (*)(vst2::HostCallback hostCallback);

// The work of a module's entry point: makes the plug-in under `creationLock` (construction only), then, on
// the calling thread, gives every preset slot the plug-in's fresh state under `presetName`. The host is not
// asked anything first. Answers the plug-in's effect record, or null when the callback is null or anything
// fails (nothing thrown escapes; the lock is released).
vst2::AEffect* CreateVST2Effect(vst2::HostCallback hostCallback, VST2PluginFactory factory, std::mutex& creationLock,
                                const char* presetName) noexcept;

} // namespace iplug
