#pragma once

#include "framework/vst3/iplug_vst3.h"
#include "plugin/orvane.h"

namespace tes {

// The plug-in as VST3 hosts see it: the format-free core joined with the VST3 binding, both over the
// framework's bases (IPlugAPIBase, IPlugProcessor); the binding is built first and destroyed last, as for
// the binding's own plug-ins.
class OrvaneVst3 final : public iplug::IPlugVST3, public Orvane {
public:
  OrvaneVst3();
};

} // namespace tes
