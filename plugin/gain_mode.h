#pragma once

#include <cstdint>

namespace tes {

// How the output gain is set. Stored documents may carry any 32-bit value; only these two send an output gain.
enum GainMode : std::int32_t {
  kGainModeCompensate = 0, // output gain is "compensate"
  kGainModeNormalize = 1,  // output gain is "normalize" minus "threshold": the limited output peaks at "normalize"
};

} // namespace tes
