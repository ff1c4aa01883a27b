#pragma once

#include "framework/vst2/iplug_vst2.h"
#include "plugin/orvane.h"

namespace tes {

// The plug-in as VST2 hosts see it: the format-free core joined with the VST2 binding, both over the
// framework's bases (IPlugAPIBase, IPlugProcessor); the binding is built first and destroyed last, as for
// the binding's own plug-ins.
class OrvaneVst2 final : public iplug::IPlugVST2, public Orvane {
public:
  OrvaneVst2();
};

} // namespace tes
