/*
 * A vertical slider whose handle sits near the right edge of a track. The label and value text
 * travel with the handle. PlaceHandle derives the handle, label and value rectangles from a value,
 * and SetValue calls it so that every value change moves them. Dragging inverts PlaceHandle's
 * mapping, corrected by the offset between the grab point and the handle centre.
 */
#include "controls/scope_slider.h"

#include "framework/graphics/igraphics.h"
#include "framework/plug/iparam.h"

#include <stdexcept>
#include <string>

namespace tes::control {

using iplug::igraphics::FillOptions;
using iplug::igraphics::FillRule;
using iplug::igraphics::kAllValues;
using iplug::igraphics::StrokeOptions;

namespace {

// The track lies this far inside the bounds at the top and at the bottom.
constexpr float kTrackInset = 8.f;
constexpr float kHandleHeight = 16.f;

// With 8 inset at each end, bounds must be over 16 high for the track to have height.
Rect CheckedTrack(const Rect& bounds) {
  const Rect track{bounds.L, bounds.T + kTrackInset, bounds.R, bounds.B - kTrackInset};
  if (!(track.B > track.T))
    throw std::invalid_argument("ScopeSlider: bounds must be more than 16 high for a track, got " +
                                std::to_string(bounds.B - bounds.T));
  return track;
}

} // namespace

ScopeSlider::ScopeSlider(const Rect& bounds, int paramIdx, const ControlStyle& style, const std::string& label)
    : ControlBase(bounds, paramIdx, nullptr, style, label), trackRect(CheckedTrack(bounds)) {
  SetDblAsSingleClick(true);
  PlaceHandle(GetValue());
}

void ScopeSlider::PlaceHandle(double v) {
  const Rect& k = trackRect;
  const float w = handleWidth;
  const float right = mRECT.R;
  const float s = style.labelText.mSize;
  // Value 1 puts the handle centre on the track top and value 0 on the bottom. For example, with a
  // track from 8 to 108 and v = 0.25, the centre is at 83 and the top at 75.
  const float y = static_cast<float>(k.B - (k.B - k.T) * v - kHandleHeight * 0.5f);
  widgetRect = {right - w - 16.f, y, right - 16.f, y + kHandleHeight};
  const float cy = y + kHandleHeight * 0.5f;
  const float hl = widgetRect.L;
  // Below the middle, the text sits just above the handle centre; from the middle up, it sits just
  // below.
  if (v < 0.5)
    labelRect = {hl - 160.f, cy - s, hl - 96.f, cy};
  else
    labelRect = {hl - 160.f, cy, hl - 96.f, cy + s};
  // The value text lies 64 to the right of the label, which fills its 64-wide gap.
  valueRect = labelRect.Translated(64.f, 0.f);
}

void ScopeSlider::OnInit() {
  if (const iplug::IParam* param = GetParam())
    SetValue(param->ToNormalized(param->Value()), 0);
}

void ScopeSlider::SetValue(double value, int valIdx) {
  ControlBase::SetValue(value, valIdx);
  PlaceHandle(value);
}

void ScopeSlider::OnMouseDown(float x, float y, const MouseModifiers& mod) {
  // RunModifierClick's result is not checked, so the click keeps going.
  RunModifierClick(mod); // the click goes on, against the handle where the reset put it
  if (valueRect.Contains(x, y)) {
    OpenValueEntry();
    return;
  }
  if (widgetRect.Contains(x, y)) {
    pressed = true;
    // Remembering where inside the handle it was grabbed stops the handle from jumping to centre
    // on the mouse.
    grabOffset = y - (widgetRect.T + widgetRect.B) * 0.5f;
    SetDirty(false, kAllValues);
  }
}

void ScopeSlider::OnMouseDrag(float, float y, float, float, const MouseModifiers&) {
  if (!pressed)
    return;
  const Rect& k = trackRect;
  // This is the inverse of PlaceHandle's mapping. For example, y - offset = 83 on the track from 8
  // to 108 gives 1 - 75/100, which is 0.25. Values past either end are clamped.
  double v = static_cast<double>(1.f - ((y - grabOffset) - k.T) / (k.B - k.T));
  if (v > 1.0)
    v = 1.0;
  if (v < 0.0)
    v = 0.0;
  SetValue(v, 0);
  SetDirty(true, kAllValues);
}

void ScopeSlider::OnMouseOver(float x, float y, const MouseModifiers&) { TrackHoverWithValueEntry(x, y); }

void ScopeSlider::OnMouseOut() { LeaveWithArrow(); }

void ScopeSlider::Draw(IGraphics& g) {
  // Draws the track's line at the height of the current value across the track's width.
  g.DrawHorizontalLine(PaletteColor(PaletteRole::kText), trackRect, static_cast<float>(GetValue()), nullptr, 1.f);
  g.PathRoundRect(widgetRect, 8.f);
  const PaletteRole face = pressed ? PaletteRole::kPressed : mMouseIsOver ? PaletteRole::kHover : PaletteRole::kFace;
  g.PathFill(PaletteColor(face), FillOptions{FillRule::Winding, true}, GetBlend());
  g.PathStroke(PaletteColor(PaletteRole::kText), 1.5f, StrokeOptions{}, GetBlend());
  DrawValue(g);
  DrawLabel(g);
}

} // namespace tes::control
