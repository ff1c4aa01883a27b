#pragma once

#include <array>
#include <string_view>

namespace tes {

// The six host parameters; their indices are their host identifiers.
enum ParamIndex : int {
  kParamDrive = 0,
  kParamThreshold = 1,
  kParamNormalize = 2,
  kParamCompensate = 3,
  kParamPreserve = 4, // the limiter model's own parameters carry its prefix "Hal:"
  kParamSaturate = 5,
  kNumParams = 6,
};

// What a parameter is: one row of the table that the plug-in, the bindings and the editor all read.
// Every parameter is a continuous, automatable, linearly shaped double in the root group.
struct ParamInfo {
  std::string_view name; // also its key in the state's "automation" object
  std::string_view unitLabel;
  double minValue;
  double maxValue;
  double defaultValue;
  double step;
  int unitCode; // the framework's unit code, passed through untouched
};

inline constexpr int kUnitCodeDecibels = 4;
inline constexpr int kUnitCodePercent = 21;

inline constexpr std::array<ParamInfo, kNumParams> kParamTable{{
    {"drive", "dB", -10.0, 20.0, 0.0, 0.01, kUnitCodeDecibels},
    {"threshold", "dB", -20.0, 0.0, -1.0, 0.01, kUnitCodeDecibels},
    {"normalize", "dB", -20.0, 0.0, -1.0, 0.01, kUnitCodeDecibels},
    {"compensate", "dB", -10.0, 20.0, 0.0, 0.01, kUnitCodeDecibels},
    {"Hal:preserve", "%", 0.0, 100.0, 50.0, 0.1, kUnitCodePercent},
    {"Hal:saturate", "%", 0.0, 100.0, 0.0, 0.1, kUnitCodePercent},
}};

constexpr const ParamInfo& InfoOf(ParamIndex index) noexcept { return kParamTable[static_cast<std::size_t>(index)]; }

} // namespace tes
