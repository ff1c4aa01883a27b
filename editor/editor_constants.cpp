#include "editor/editor_constants.h"

namespace tes {

static_assert(kScaleNames.size() == kScaleFactors.size());
// A theme missing from either count would reject every stored selection of it.
static_assert(control::kNumThemes == static_cast<std::size_t>(kNumThemes));

control::ControlStyle MakeDefaultStyle() {
  control::ControlStyle style;
  style.colors = control::kDefaultTheme;
  style.labelText = control::kLabelText;
  style.valueText = control::kValueText;
  style.frameThickness = 1.f;
  style.labelGap = 0.f;
  style.labelPosition = control::kPlaceBelow;
  style.valuePosition = control::kPlaceBelow;
  style.valueAnchor = 1;
  style.showLabel = true;
  style.showValue = true;
  style.fadeMs = 150;
  style.singleReadout = false;
  return style;
}

} // namespace tes
