/*
 * Builds a ControlStyle from its arguments on top of the default theme, with a frame of 1 point
 * and a 150 ms fade; the header's default style records are each made with it.
 */
#include "controls/control_style.h"

namespace tes::control::detail {

ControlStyle MakeStyle(const TextStyle& labelText, const TextStyle& valueText, float labelGap, int labelPosition,
                       int valuePosition, int valueAnchor, bool showLabel, bool showValue, bool singleReadout) {
  ControlStyle style;
  style.colors = kDefaultTheme;
  style.labelText = labelText;
  style.valueText = valueText;
  style.frameThickness = 1.f;
  style.labelGap = labelGap;
  style.labelPosition = labelPosition;
  style.valuePosition = valuePosition;
  style.valueAnchor = valueAnchor;
  style.showLabel = showLabel;
  style.showValue = showValue;
  style.fadeMs = 150;
  style.singleReadout = singleReadout;
  return style;
}

} // namespace tes::control::detail
