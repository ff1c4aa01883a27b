#pragma once

#include "controls/control_base.h"

namespace tes::control {

// One straight line from the top-left to the bottom-right corner of its rectangle (a rectangle of zero width
// gives a vertical line, of zero height a horizontal one), in a palette colour, `style.frameThickness` wide.
// Its rectangle may have no area: the graphics context does not clip. UI thread only.
class LineControl : public ControlBase {
public:
  // Throws std::invalid_argument when `role` is not a palette entry (0..15).
  LineControl(const Rect& bounds, const ControlStyle& style, PaletteRole role);

  // Takes the end points from the drawing rectangle again.
  void OnResize() override;
  void Draw(IGraphics& g) override;

  PaletteRole GetRole() const noexcept { return role; }

private:
  float x1 = 0.f;
  float x2 = 0.f;
  float y1 = 0.f;
  float y2 = 0.f;
  PaletteRole role = PaletteRole::kFace;
};

} // namespace tes::control
