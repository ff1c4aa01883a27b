#pragma once

namespace iplug {

// Who changed a parameter; passed to OnParamChange and OnParamChangeUI.
enum class ParamSource : int {
  kReset = 0,        // framework initialisation and the plug-in's own re-sending of every parameter
  kHost = 1,         // automation or a host edit
  kPresetRecall = 2, // a preset or a restored state
  kUI = 3,           // the editor
  kDelegate = 4,     // the framework sending values to an opened editor
};

} // namespace iplug
