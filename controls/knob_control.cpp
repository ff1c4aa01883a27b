/*
 * A rotary knob on a normalised value that the mouse moves by vertical drag, wheel or typed
 * number, all scaled by gearing. The constructor fits the drawing geometry to the largest centred
 * square and builds the hover and pressed gradients. OnInit loads the bound parameter's value and
 * lays out the label and value text. Draw sets the pointer angle by linear interpolation of the
 * value between the two end angles. A theme change rebuilds only the gradients.
 */
#include "controls/knob_control.h"

#include "framework/graphics/igraphics.h"
#include "framework/plug/iparam.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace tes::control {

using iplug::igraphics::FillOptions;
using iplug::igraphics::FillRule;
using iplug::igraphics::kAllValues;
using iplug::igraphics::StrokeOptions;

namespace {

// A wheel notch moves 1 / (kWheelNotchesPerGearing x gearing) of the range.
constexpr double kWheelNotchesPerGearing = 25.0;

// Rejects NaN, infinity, zero and negative gearing before any division by it.
double CheckedGearing(double gearing) {
  if (!std::isfinite(gearing) || gearing <= 0.0)
    throw std::invalid_argument("KnobControl: gearing must be a finite number above 0, got " + std::to_string(gearing));
  return gearing;
}

} // namespace

KnobControl::KnobControl(const Rect& bounds, int paramIdx, IActionFunction action, const ControlStyle& style,
                         const std::string& label, KnobAngles angles, TextEntryConverter textEntryConverter,
                         double gearing)
    : ControlBase(bounds, paramIdx, std::move(action), style, label), gearing(CheckedGearing(gearing)),
      minAngle(angles.minimum), maxAngle(angles.maximum), textEntryConverter(std::move(textEntryConverter)) {
  // The cap radius is half the knob's radius and the arc is 20% of its radius. Everything is
  // measured from the centred square, not from the full bounds.
  widgetRect = CenteredSquare(bounds);
  centerX = (widgetRect.L + widgetRect.R) * 0.5f;
  centerY = (widgetRect.T + widgetRect.B) * 0.5f;
  radius = (widgetRect.R - widgetRect.L) * 0.5f;
  capRadius = radius * 0.5f;
  arcWidth = radius * 0.2f;
  BuildGradients();
  mRECT = widgetRect;
  mMouseIsOver = false;
  // mRECT is narrowed to the square before OnResize runs.
  OnResize();
  SetDblAsSingleClick(true);
}

void KnobControl::BuildGradients() {
  // Radius = the knob's radius, so the cap (half of it) shows the half-way mix at its rim.
  hoverGradient = GradientToFace(PaletteRole::kHover, centerX, centerY, radius);
  pressedGradient = GradientToFace(PaletteRole::kPressed, centerX, centerY, radius);
}

void KnobControl::OnThemeChanged() { BuildGradients(); }

void KnobControl::OnInit() {
  if (const iplug::IParam* param = GetParam())
    SetValue(param->ToNormalized(param->Value()));
  PlaceLabel(*GetUI(), label);
  PlaceValue(style.valuePosition, style.valueAnchor);
  // The mouse area is taken after the label and value have been placed, so it covers the laid-out
  // knob.
  mTargetRECT = mRECT;
  mMouseIsOver = false;
}

void KnobControl::OnMouseDown(float x, float y, const MouseModifiers& mod) {
  if (RunModifierClick(mod))
    return;
  if (valueRect.Contains(x, y)) {
    OpenValueEntry();
    return;
  }
  if (widgetRect.Contains(x, y)) {
    pressed = true;
    SetDirty(false, kAllValues);
  }
}

void KnobControl::OnMouseDrag(float, float, float, float dY, const MouseModifiers&) {
  if (!pressed)
    return;
  // Height is top minus bottom, which is negative, so dragging up raises the value. For example, a
  // height of 100 at gearing 4 with dY = -40 gives -40 / -100 / 4, which is +0.1.
  const double height = static_cast<double>(mTargetRECT.T) - static_cast<double>(mTargetRECT.B);
  SetValue(GetValue() + static_cast<double>(dY) / height / gearing);
  SetDirty(true, kAllValues);
}

void KnobControl::OnMouseWheel(float, float, const MouseModifiers&, float delta) {
  // At gearing 4, one notch (delta 1) moves the value by 1 / 100.
  SetValue(GetValue() + static_cast<double>(delta) / (kWheelNotchesPerGearing * gearing));
  SetDirty(true, kAllValues);
}

void KnobControl::OnMouseOver(float x, float y, const MouseModifiers&) { TrackHoverWithValueEntry(x, y); }

void KnobControl::OnMouseOut() { LeaveWithArrow(); }

void KnobControl::OnTextEntryCompletion(const char* text, int) {
  double number = 0.0;
  try {
    // std::stod throws when there is no number or it is out of range; a null text is read as
    // empty.
    number = std::stod(text ? text : "");
  } catch (const std::exception&) {
    return; // no number, or out of range
  }
  if (textEntryConverter)
    number = textEntryConverter(number);
  // The converter, or a typed "nan", can produce NaN, and it is rejected here.
  if (std::isnan(number))
    return;
  SetValue(number);
  SetDirty(true, kAllValues);
}

float KnobControl::PointerAngle() const noexcept {
  // With the default angles, value 0.5 gives 225 + 0.5 x 270, which is 360 (straight up).
  return minAngle + static_cast<float>(GetValue()) * (maxAngle - minAngle);
}

void KnobControl::Draw(IGraphics& g) {
  const float weight = mBlend.mWeight;
  // Halving is temporary: the caller's weight is restored on the last line, so repeated draws
  // never compound it.
  if (mDisabled)
    mBlend.mWeight = weight * 0.5f;
  const float a = PointerAngle();
  const float r = radius;
  const float w = arcWidth;
  const StrokeOptions stroke{};

  g.PathRadialLine(centerX, centerY, minAngle, r * 0.5f, r);
  g.PathRadialLine(centerX, centerY, maxAngle, r * 0.5f, r);
  g.PathCircle(centerX, centerY, r - w);
  g.PathStroke(PaletteColor(PaletteRole::kGrid), 1.f, stroke, GetBlend());

  // The accent arc runs from the minimum angle to the pointer, centred in the band of width w just
  // inside the radius.
  g.PathArc(centerX, centerY, r - w * 0.5f, minAngle, a, true);
  g.PathStroke(PaletteColor(PaletteRole::kAccent), w, stroke, GetBlend());

  g.PathArc(centerX, centerY, r - w, minAngle, maxAngle, true);
  g.PathStroke(PaletteColor(PaletteRole::kOutline), 1.f, stroke, GetBlend());

  g.PathRadialLine(centerX, centerY, a, capRadius, r);
  g.PathStroke(PaletteColor(PaletteRole::kOutline), 1.f, stroke, GetBlend());

  g.PathCircle(centerX, centerY, capRadius);
  // The path is kept after the fill so that the same circle can then be stroked as the cap's
  // outline.
  const FillOptions keepPath{FillRule::Winding, true};
  if (pressed)
    g.PathFill(pressedGradient, keepPath, GetBlend());
  else if (mMouseIsOver)
    g.PathFill(hoverGradient, keepPath, GetBlend());
  g.PathStroke(PaletteColor(PaletteRole::kOutline), 1.5f, stroke, GetBlend());

  DrawLabel(g);
  DrawValue(g);
  mBlend.mWeight = weight;
}

} // namespace tes::control
