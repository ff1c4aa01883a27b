/*
 * A round push switch that steps its value through evenly spaced states on each mouse-down. The
 * number of states comes from the bound parameter's range at init, and an unbound switch keeps one
 * state. The constructor fixes the drawn square and builds the hover and pressed gradients, which
 * are rebuilt when the theme changes. Draw fills one circle path with the face colour, puts at
 * most one gradient over it, then strokes it.
 */
#include "controls/switch_control.h"

#include "framework/graphics/igraphics.h"
#include "framework/plug/iparam.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tes::control {

using iplug::igraphics::FillOptions;
using iplug::igraphics::FillRule;
using iplug::igraphics::kAllValues;
using iplug::igraphics::StrokeOptions;

namespace {

// More states than this are not a switch; it also keeps the count within an int.
constexpr double kMaxStates = 1 << 20;

} // namespace

SwitchControl::SwitchControl(const Rect& bounds, IActionFunction action, const std::string& label, int paramIdx)
    : ControlBase(bounds, paramIdx, std::move(action), kSwitchStyle, label) {
  // A double click arrives as two presses, so it advances two states rather than being ignored.
  SetDblAsSingleClick(true);
  widgetRect = CenteredSquare(bounds);
  BuildGradients();
}

void SwitchControl::BuildGradients() {
  // The gradient radius r is the square's full width, which is twice the radius of the drawn
  // circle.
  const float cx = widgetRect.MW();
  const float cy = widgetRect.MH();
  const float r = widgetRect.W();
  hoverGradient = GradientToFace(PaletteRole::kHover, cx, cy, r);
  pressedGradient = GradientToFace(PaletteRole::kPressed, cx, cy, r);
}

// The gradients are built from palette colours, so a new theme needs new gradients.
void SwitchControl::OnThemeChanged() { BuildGradients(); }

void SwitchControl::OnInit() {
  if (const iplug::IParam* param = GetParam())
    numStates = static_cast<int>(std::clamp(std::trunc(param->GetRange()), 0.0, kMaxStates)) + 1;
  PlaceLabel(*GetUI(), label);
  PlaceValue(style.valuePosition, style.valueAnchor);
}

void SwitchControl::OnMouseDown(float, float, const MouseModifiers&) {
  const double v = GetValue();
  // With one or two states, a value of 0 goes to 1 and any other value goes to 0.
  if (numStates <= 2) {
    SetValue(v == 0.0 ? 1.0 : 0.0);
  } else {
    // Step on the state's number, not on the value: summing 1/(n-1) drifts and can skip the last state.
    const int last = numStates - 1;
    // Example with 4 states (last = 3): v = 0.6667 rounds to state 2, the next state is 3 and the
    // value becomes 1.0; the press after that wraps to 0.
    const int state = static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * last));
    const int next = state >= last ? 0 : state + 1;
    SetValue(static_cast<double>(next) / last);
  }
  // Draw shows the pressed gradient while this flag is set.
  pressed = true;
  SetDirty(true, kAllValues);
}

void SwitchControl::Draw(IGraphics& g) {
  // The second field keeps the path after filling, so the later fill and the stroke reuse the same
  // circle.
  const FillOptions keepPath{FillRule::Winding, true};
  g.PathCircle(widgetRect.MW(), widgetRect.MH(), widgetRect.W() * 0.5f);
  g.PathFill(PaletteColor(PaletteRole::kFace), keepPath, GetBlend());
  if (pressed)
    g.PathFill(pressedGradient, keepPath, GetBlend());
  else if (mMouseIsOver)
    g.PathFill(hoverGradient, keepPath, GetBlend());
  g.PathStroke(PaletteColor(PaletteRole::kOutline), 1.f, StrokeOptions{}, GetBlend());
  DrawLabel(g);
  DrawValue(g);
}

} // namespace tes::control
