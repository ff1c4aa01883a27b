#include "vst3/orvane_vst3.h"

namespace tes {

// The framework's bases are shared (virtual): the most derived class builds them, before Orvane runs.
OrvaneVst3::OrvaneVst3()
    : IPlugAPIBase(MakePluginConfig()), IPlugProcessor(MakePluginConfig()), IPlugVST3(MakePluginConfig()) {}

} // namespace tes
