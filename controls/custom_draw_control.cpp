/*
 * Hands all drawing of a parameterless control to a function given at construction, which receives
 * the control and the graphics context.
 */
#include "controls/custom_draw_control.h"

namespace tes::control {

CustomDrawControl::CustomDrawControl(const Rect& bounds, const DrawFunction& drawFunction, const ControlStyle& style)
    : ControlBase(bounds, iplug::igraphics::kNoParameter, nullptr, style, ""), drawFunction(drawFunction) {}

void CustomDrawControl::Draw(IGraphics& g) {
  if (drawFunction)
    drawFunction(this, g);
}

} // namespace tes::control
