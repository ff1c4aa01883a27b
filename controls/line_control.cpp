#include "controls/line_control.h"

#include "framework/graphics/igraphics.h"

#include <stdexcept>
#include <string>

namespace tes::control {

using iplug::igraphics::kAllValues;

namespace {

int CheckedColorIndex(int colorIndex) {
  if (colorIndex < 0 || colorIndex > 15)
    throw std::invalid_argument("LineControl: palette entry " + std::to_string(colorIndex) + " does not exist (0..15)");
  return colorIndex;
}

} // namespace

LineControl::LineControl(const Rect& bounds, const ControlStyle& style, int colorIndex)
    : ControlBase(bounds, iplug::igraphics::kNoParameter, nullptr, style, ""),
      colorIndex(CheckedColorIndex(colorIndex)) {
  OnResize();
}

void LineControl::OnResize() {
  x1 = mRECT.L;
  x2 = mRECT.R;
  y1 = mRECT.T;
  y2 = mRECT.B;
  SetDirty(false, kAllValues);
}

void LineControl::Draw(IGraphics& g) {
  g.DrawLine(PaletteColor(colorIndex), x1, y1, x2, y2, GetBlend(), style.frameThickness);
}

} // namespace tes::control
