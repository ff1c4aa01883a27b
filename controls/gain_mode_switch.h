#pragma once

#include "controls/control_base.h"

#include <string>

namespace tes::control {

// A two-position slide switch: a rounded track 16 high across its bounds with a 27 x 15 knob at the left end
// for value 0 and at the right end for any other value. Each mouse-down (inside its bounds) jumps the knob
// to the other end and runs the action; a light veil covers the knob while hovered or pressed. Label below
// the track, value text (set by the owner) below the label (kGainModeSwitchStyle). Binds no parameter.
// UI thread only.
class GainModeSwitch : public ControlBase {
public:
  GainModeSwitch(const Rect& bounds, IActionFunction action, const std::string& label);

  void OnInit() override;
  void OnMouseDown(float x, float y, const MouseModifiers& mod) override;
  void Draw(IGraphics& g) override;
  // Stores the value and moves the knob; neither redraws nor runs the action.
  void SetValue(double value, int valIdx = 0) override;

  const Rect& GetKnobRect() const noexcept { return knobRect; }
  const Rect& GetOffKnobRect() const noexcept { return offKnobRect; }
  const Rect& GetOnKnobRect() const noexcept { return onKnobRect; }

private:
  Rect knobRect;
  Rect offKnobRect;
  Rect onKnobRect;
};

} // namespace tes::control
