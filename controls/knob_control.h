#pragma once

#include "controls/control_base.h"

#include <functional>
#include <string>

namespace tes::control {

// The angles of value 0 and value 1, in degrees: 0 points straight up, angles grow clockwise.
struct KnobAngles {
  float minimum = 225.f;
  float maximum = 495.f;
};

// A rotary knob, normally bound to a parameter (value = the normalised parameter value). Drawn in the largest
// square centred in its bounds: a track ring with end ticks, a value arc, a pointer and a centre cap lit while
// hovered or pressed; label and value text where the style puts them. Once attached, the whole laid-out knob
// (label and value text included) takes the mouse:
// - drag up/down from a press on the widget: the value moves by dY / height / gearing;
// - wheel: each notch moves the value by 1 / (25 x gearing) of the range in its direction, clamped (1 % at
//   gearing 4), so that a notch never jumps far on live audio;
// - a click on the value text opens a text entry pre-filled with the number (no unit); a bound knob leaves
//   the conversion to the parameter, an unbound one parses the number itself (see OnTextEntryCompletion);
// - Alt-click runs the modifier-click handler instead, when one is installed.
// Disabled, it draws at half its blend weight. UI thread only.
class KnobControl : public ControlBase {
public:
  // Maps a typed number to the (normalised) value of an unbound knob.
  using TextEntryConverter = std::function<double(double typed)>;

  // Throws std::invalid_argument when `gearing` is not a finite number above 0.
  KnobControl(const Rect& bounds, int paramIdx, IActionFunction action, const ControlStyle& style,
              const std::string& label, KnobAngles angles, TextEntryConverter textEntryConverter, double gearing);

  void OnInit() override;
  void OnMouseDown(float x, float y, const MouseModifiers& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const MouseModifiers& mod) override;
  void OnMouseWheel(float x, float y, const MouseModifiers& mod, float delta) override;
  void OnMouseOver(float x, float y, const MouseModifiers& mod) override;
  void OnMouseOut() override;
  // Unbound knob only (a bound one never gets it): the leading number of the text, as std::stod reads it,
  // through the converter when there is one. No number, one out of range or not a number: ignored.
  void OnTextEntryCompletion(const char* text, int valIdx) override;
  void Draw(IGraphics& g) override;
  void OnThemeChanged() override;

  double GetGearing() const noexcept { return gearing; }
  float GetCenterX() const noexcept { return centerX; }
  float GetCenterY() const noexcept { return centerY; }
  float GetRadius() const noexcept { return radius; }
  float GetCapRadius() const noexcept { return capRadius; }
  float GetArcWidth() const noexcept { return arcWidth; }
  // The pointer's angle for the current value.
  float PointerAngle() const noexcept;

private:
  void BuildGradients();

  Pattern hoverGradient;
  Pattern pressedGradient;
  double gearing = 1.0;
  float minAngle = 225.f;
  float maxAngle = 495.f;
  float centerX = 0.f;
  float centerY = 0.f;
  float radius = 0.f;
  float capRadius = 0.f;
  float arcWidth = 0.f;
  TextEntryConverter textEntryConverter;
};

} // namespace tes::control
