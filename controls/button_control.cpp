/*
 * Implements the round toggle. The constructor fits the widget to the largest centred square and
 * builds three radial gradients from the palette; `OnThemeChanged` rebuilds them whenever the
 * colours change. A mouse-down sets `pressed` and flips the value, and the base class's
 * `OnMouseUp` clears `pressed` again. `Draw` picks one fill from the pressed, on and hover state,
 * then strokes the outline and draws the label.
 */
#include "controls/button_control.h"

#include "framework/graphics/igraphics.h"

#include <utility>

namespace tes::control {

using iplug::igraphics::FillOptions;
using iplug::igraphics::FillRule;
using iplug::igraphics::kAllValues;
using iplug::igraphics::StrokeOptions;

// Binds no parameter, so the toggle state is the control's own value.
ButtonControl::ButtonControl(const Rect& bounds, IActionFunction action, const std::string& label)
    : ControlBase(bounds, iplug::igraphics::kNoParameter, std::move(action), kButtonStyle, label) {
  // A double-click counts as two single clicks, so fast clicking still toggles each time.
  SetDblAsSingleClick(true);
  widgetRect = CenteredSquare(bounds);
  BuildGradients();
}

void ButtonControl::BuildGradients() {
  // Radius = the full side, so the circle's rim shows the half-way mix.
  const float cx = widgetRect.MW();
  const float cy = widgetRect.MH();
  const float r = widgetRect.W();
  hoverGradient = GradientToFace(PaletteRole::kHover, cx, cy, r);
  pressedGradient = GradientToFace(PaletteRole::kPressed, cx, cy, r);
  onGradient = GradientToFace(PaletteRole::kAccent, cx, cy, r);
}

void ButtonControl::OnThemeChanged() { BuildGradients(); }

// `label` already holds the text, so `PlaceLabel` skips its self-copy here.
void ButtonControl::OnInit() {
  PlaceLabel(*GetUI(), label);
  PlaceValue(style.valuePosition, style.valueAnchor);
}

void ButtonControl::OnMouseDown(float, float, const MouseModifiers&) {
  pressed = true;
  // Only a value of exactly 0 turns on; any other value turns off.
  SetValue(GetValue() == 0.0 ? 1.0 : 0.0);
  // The `true` argument makes the action run along with the redraw.
  SetDirty(true, kAllValues);
}

void ButtonControl::Draw(IGraphics& g) {
  // The path is preserved, so the outline stroke below reuses the same circle after any fill.
  const FillOptions keepPath{FillRule::Winding, true};
  g.PathCircle(widgetRect.MW(), widgetRect.MH(), widgetRect.W() * 0.5f);
  if (pressed) {
    g.PathFill(pressedGradient, keepPath, GetBlend());
  } else if (GetValue() == 1.0) {
    g.PathFill(onGradient, keepPath, GetBlend());
    if (mMouseIsOver) {
      Color veil = PaletteColor(PaletteRole::kFace);
      // An alpha of 63 out of 255 lets roughly three quarters of the on gradient show through the
      // face-coloured veil.
      veil.A = 63;
      g.PathFill(veil, keepPath, GetBlend());
    }
  } else if (mMouseIsOver) {
    g.PathFill(hoverGradient, keepPath, GetBlend());
  }
  g.PathStroke(PaletteColor(PaletteRole::kOutline), 1.f, StrokeOptions{}, GetBlend());
  DrawLabel(g);
}

} // namespace tes::control
