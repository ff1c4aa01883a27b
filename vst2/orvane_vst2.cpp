#include "vst2/orvane_vst2.h"

namespace tes {

// The framework's bases are shared (virtual): the most derived class builds them, before Orvane runs.
OrvaneVst2::OrvaneVst2()
    : IPlugAPIBase(MakePluginConfig()), IPlugProcessor(MakePluginConfig()), IPlugVST2(MakePluginConfig()) {}

} // namespace tes
