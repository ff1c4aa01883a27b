/*
 * Runs a two-position slide switch. The constructor lays out a 16 px track centred in the bounds
 * and a knob box at each end. SetValue moves the knob with the value, and each mouse-down flips
 * the value. Draw paints the track outline and the filled knob, adds a veil over the knob while
 * pressed or hovered, then draws the label and value.
 */
#include "controls/gain_mode_switch.h"

#include "framework/graphics/igraphics.h"

#include <utility>

namespace tes::control {

using iplug::igraphics::FillOptions;
using iplug::igraphics::FillRule;
using iplug::igraphics::kAllValues;

GainModeSwitch::GainModeSwitch(const Rect& bounds, IActionFunction action, const std::string& label)
    : ControlBase(bounds, iplug::igraphics::kNoParameter, std::move(action), kGainModeSwitchStyle, label) {
  // Double clicks arrive as single clicks, so each click of a pair flips the switch.
  SetDblAsSingleClick(true);
  float trackWidth = bounds.R - bounds.L;
  if (trackWidth < 1.f)
    trackWidth = 1.f;
  const float left = (bounds.L + bounds.R) * 0.5f - trackWidth * 0.5f;
  const float top = (bounds.T + bounds.B) * 0.5f - 8.f;
  const Rect track{left, top, left + trackWidth, top + 16.f};
  // Both knobs are inset half a pixel inside the track, 27 px wide and 15 px high.
  offKnobRect = {track.L + 0.5f, track.T + 0.5f, track.L + 27.5f, track.B - 0.5f};
  onKnobRect = {track.R - 27.5f, track.T + 0.5f, track.R - 0.5f, track.B - 0.5f};
  widgetRect = track;
  knobRect = GetValue() == 0.0 ? offKnobRect : onKnobRect;
}

void GainModeSwitch::OnInit() {
  PlaceLabel(*GetUI(), label);
  PlaceValue(style.valuePosition, style.valueAnchor);
}

void GainModeSwitch::SetValue(double value, int valIdx) {
  ControlBase::SetValue(value, valIdx);
  knobRect = GetValue() == 0.0 ? offKnobRect : onKnobRect;
}

void GainModeSwitch::OnMouseDown(float, float, const MouseModifiers&) {
  // Any nonzero value counts as on, so a nonzero value flips to 0.
  SetValue(GetValue() == 0.0 ? 1.0 : 0.0, 0);
  pressed = true;
  SetDirty(true, kAllValues);
}

void GainModeSwitch::Draw(IGraphics& g) {
  const Rect& track = widgetRect;
  g.DrawRoundRect(PaletteColor(PaletteRole::kFrame), track, (track.B - track.T) * 0.5f, GetBlend(), 1.f);
  g.PathRoundRect(knobRect, (knobRect.B - knobRect.T) * 0.5f);
  g.PathFill(PaletteColor(PaletteRole::kAccent), FillOptions{FillRule::Winding, true}, GetBlend());
  if (pressed || mMouseIsOver) {
    Color veil = PaletteColor(PaletteRole::kFace);
    veil.A = 63;
    g.PathFill(veil, FillOptions{FillRule::Winding, false}, GetBlend());
  }
  DrawLabel(g);
  DrawValue(g);
}

} // namespace tes::control
