#pragma once

#include "controls/control_base.h"

#include <string>

namespace tes::control {

// A vertical slider drawn as a horizontal line across a track (the bounds less 8 at the top and bottom), with
// a 48 x 16 rounded handle at its right end and the label and value boxes beside the handle (above the line
// in the lower half, below it in the upper half). Bound to a parameter: value 1 puts the line on the track's
// top edge, 0 on its bottom edge.
// - A press on the handle grabs it; drags move the handle's centre with the pointer at the grab offset.
// - A click on the value box opens a text entry pre-filled with the number (no unit).
// - Alt-click runs the modifier-click handler first (the reset), then the click is handled where the
//   handle now is.
// The whole bounds take the mouse, so displays under the slider get none. The line keeps full opacity
// while the rest fades. UI thread only.
class ScopeSlider : public ControlBase {
public:
  // Throws std::invalid_argument unless the bounds are more than 16 high (the track would have no height).
  ScopeSlider(const Rect& bounds, int paramIdx, const ControlStyle& style, const std::string& label);

  // Places the handle, label box and value box for value v (not clamped).
  void PlaceHandle(double v);

  void OnInit() override;
  void OnMouseDown(float x, float y, const MouseModifiers& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const MouseModifiers& mod) override;
  void OnMouseOver(float x, float y, const MouseModifiers& mod) override;
  void OnMouseOut() override;
  void Draw(IGraphics& g) override;
  // Stores the value and moves the handle with it; neither redraws nor runs the action.
  void SetValue(double value, int valIdx = 0) override;

  const Rect& GetTrackRect() const noexcept { return trackRect; }
  float GetGrabOffset() const noexcept { return grabOffset; }

private:
  float handleWidth = 48.f;
  float grabOffset = 0.f;
  Rect trackRect;
};

} // namespace tes::control
