#pragma once

#include "controls/control_base.h"

#include <string>

namespace tes::control {

// A round push switch stepping through n states: unbound (the editor's use), n is 1 and it toggles 0 and 1
// like a button; bound to a parameter the plug-in holds, n = (max - min) + 1 of that parameter and the value
// steps 0, 1/(n-1), ..., 1, then back to 0.
// Drawn as a colour-0 face in the largest square centred in its bounds, with a gradient of colour 9 while
// hovered and of colour 10 while pressed, and its value text centred in it (kSwitchStyle: an icon glyph);
// label to the right. It never shows an on-state. UI thread only.
class SwitchControl : public ControlBase {
public:
  SwitchControl(const Rect& bounds, IActionFunction action, const std::string& label,
                int paramIdx = iplug::igraphics::kNoParameter);

  void OnInit() override;
  void OnMouseDown(float x, float y, const MouseModifiers& mod) override;
  void Draw(IGraphics& g) override;
  void OnThemeChanged() override;

  int GetNumStates() const noexcept { return numStates; }

private:
  void BuildGradients();

  int numStates = 1;
  Pattern hoverGradient;
  Pattern pressedGradient;
};

} // namespace tes::control
