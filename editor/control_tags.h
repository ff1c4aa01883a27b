#pragma once

namespace tes {

// The tags under which the layout attaches the controls that the editor and the plug-in find again. Every
// other control is attached without a tag. Tags are unique within one open editor.
enum ControlTag : int {
  kTagHeader = 0,
  kTagTabSelector = 1,
  kTagDrive = 2,
  kTagThreshold = 3,
  kTagGainMode = 4,
  kTagNormalize = 5,
  kTagCompensate = 6,
  kTagBypass = 7,
  kTagInputScope = 8,
  kTagInputMeter = 9,
  kTagOutputMeter = 10,
  kTagGainReductionScope = 11,
  kTagOutputScope = 12,
  kTagLimiterPage = 13,
  kTagSettingsPage = 14,
  kTagAboutPage = 15,
  kTagLatency = 16,
  kTagPreserve = 17,
  kTagSaturate = 18,
  kNumControlTags = 19,
};

} // namespace tes
