#pragma once

#include "controls/control_base.h"

#include <string>

namespace tes::control {

// A round toggle: each mouse-down flips the value between 0 and 1 and runs the action. Drawn as a circle in
// the largest square centred in its bounds, filled with a gradient of colour 7 while on (a light veil over it
// while hovered), of colour 9 while hovered and off, of colour 10 while pressed. Label below (kButtonStyle);
// no value text. Any value other than 0 counts as on for owners. UI thread only.
class ButtonControl : public ControlBase {
public:
  ButtonControl(const Rect& bounds, IActionFunction action, const std::string& label);

  void OnInit() override;
  void OnMouseDown(float x, float y, const MouseModifiers& mod) override;
  void Draw(IGraphics& g) override;
  void OnThemeChanged() override;

private:
  void BuildGradients();

  Pattern onGradient;
  Pattern hoverGradient;
  Pattern pressedGradient;
};

} // namespace tes::control
