#pragma once

// The one place that knows which host binding the plug-in is built against.
#if defined(ORVANE_VST2) && ORVANE_VST2
#include "framework/vst2/iplug_vst2.h"
namespace tes {
using OrvaneApiBase = iplug::IPlugVST2;
}
#else
#include "framework/vst3/iplug_vst3.h"
namespace tes {
using OrvaneApiBase = iplug::IPlugVST3;
}
#endif
