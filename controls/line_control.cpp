/*
 * Draws a line in one palette colour between two opposite corners of its rectangle. OnResize
 * copies the corners into the end points, and Draw reads them.
 */
#include "controls/line_control.h"

#include "framework/graphics/igraphics.h"

#include <stdexcept>
#include <string>

namespace tes::control {

using iplug::igraphics::kAllValues;

namespace {

// Any value outside 0 to 15 is refused at construction, so PaletteColor is never asked for it.
PaletteRole CheckedRole(PaletteRole role) {
  const int entry = static_cast<int>(role);
  if (entry < 0 || entry > 15)
    throw std::invalid_argument("LineControl: palette entry " + std::to_string(entry) + " does not exist (0..15)");
  return role;
}

} // namespace

LineControl::LineControl(const Rect& bounds, const ControlStyle& style, PaletteRole role)
    : ControlBase(bounds, iplug::igraphics::kNoParameter, nullptr, style, ""), role(CheckedRole(role)) {
  OnResize();
}

void LineControl::OnResize() {
  x1 = mRECT.L;
  x2 = mRECT.R;
  y1 = mRECT.T;
  y2 = mRECT.B;
  // Marks the control for redraw without notifying any action, since only the geometry changed.
  SetDirty(false, kAllValues);
}

void LineControl::Draw(IGraphics& g) {
  g.DrawLine(PaletteColor(role), x1, y1, x2, y2, GetBlend(), style.frameThickness);
}

} // namespace tes::control
