/*
 * Implements the shared base of every control: layout of the label and value boxes around the
 * widget area, label and value drawing, re-theming, blend-weight fades and hover handling.
 * Placement grows `mRECT`, the drawing rectangle, by union, so it only ever grows. `OnInit` in
 * subclasses calls `PlaceLabel` before `PlaceValue` because a value anchored to the label needs
 * `labelRect` set. Fades scale the blend weight by animation progress toward or away from
 * `savedBlendWeight`, which is captured when a fade-out starts from fully faded in.
 */
#include "controls/control_base.h"

#include "framework/graphics/igraphics.h"
#include "framework/plug/iparam.h"

#include <algorithm>
#include <utility>

namespace tes::control {

using iplug::igraphics::kAllValues;
using iplug::igraphics::MouseCursor;

ControlBase::ControlBase(const Rect& bounds, int paramIdx, IActionFunction action, const ControlStyle& style,
                         const std::string& label)
    : IControl(bounds, paramIdx, std::move(action)), widgetRect(bounds), style(style), label(label) {}

void ControlBase::PlaceLabel(IGraphics& g, const std::string& text) {
  // Callers may pass `label` itself, as `ButtonControl::OnInit` does; the address check skips a
  // self-assignment.
  if (&text != &label)
    label = text;
  style.showLabel = true;
  Rect box;
  g.MeasureText(style.labelText, label.c_str(), box);
  const Rect& w = widgetRect;
  const float gap = style.labelGap;
  // Both offsets start at the widget centre, and each case overrides just one axis.
  float dx = (w.L + w.R) * 0.5f;
  float dy = (w.T + w.B) * 0.5f;
  switch (style.labelPosition) {
  case kPlaceLeft:
    // The box's right edge lands `gap` left of the widget: with L=100, box.R=40 and gap=4, dx is
    // 56 and the edge sits at 96.
    dx = w.L - box.R - gap;
    break;
  case kPlaceAbove:
    dy = w.T - box.B - gap;
    break;
  case kPlaceRight:
    dx = w.R + box.R + gap;
    break;
  case kPlaceCenter:
    break;
  default: // kPlaceBelow and anything unknown
    dy = w.B + box.B + gap;
    break;
  }
  labelRect = box.Translated(dx, dy);
  // `valueRect` is included so that a value box placed earlier stays inside the drawing rectangle.
  mRECT = mRECT.Union(labelRect).Union(valueRect);
  mMouseIsOver = false;
  OnResize();
}

void ControlBase::PlaceValue(int position, int anchor) {
  // Any non-zero `anchor` selects the label box.
  const Rect& a = anchor != 0 ? labelRect : widgetRect;
  const Rect r = mRECT;
  const float s = style.valueText.mSize;
  // The strip is `s` high and ends at the anchor: with a.T=100 and s=12 it spans 88 to 100, across
  // the full width.
  if (position == kPlaceAbove)
    valueRect = {r.L, a.T - s, r.R, a.T};
  else if (position == kPlaceBelow)
    valueRect = {r.L, a.B, r.R, a.B + s};
  else
    valueRect = a;
  mRECT = r.Union(labelRect).Union(valueRect);
  mMouseIsOver = false;
  OnResize();
}

void ControlBase::DrawLabel(IGraphics& g) {
  if (labelRect.H() == 0.f || !style.showLabel || label.empty())
    return;
  g.DrawText(style.labelText, label.c_str(), labelRect, GetBlend());
}

void ControlBase::DrawValue(IGraphics& g) {
  if (valueRect.H() == 0.f || !style.showValue)
    return;
  if (const iplug::IParam* param = GetParam()) {
    std::string text = param->GetDisplayText(param->Value(), false, true);
    const std::string unit = param->GetLabel();
    // Units are appended only for numeric display, not for parameters that show texts from a list.
    if (!param->HasDisplayTexts() && !unit.empty())
      text += " " + unit;
    if (!text.empty())
      g.DrawText(style.valueText, text.c_str(), valueRect, GetBlend());
    return;
  }
  if (!valueText.empty())
    g.DrawText(style.valueText, valueText.c_str(), valueRect, GetBlend());
}

void ControlBase::SetValueText(const std::string& text) { valueText = text; }

void ControlBase::SetLabelText(const std::string& text) { label = text; }

void ControlBase::SetThemeColors(const ThemeColors& colors) {
  style.colors = colors;
  style.labelText.mFGColor = colors[PaletteRole::kText];
  style.valueText.mFGColor = colors[PaletteRole::kText];
  style.valueText.mTextEntryBGColor = colors[PaletteRole::kFace];
  style.valueText.mTextEntryFGColor = colors[PaletteRole::kText];
  OnThemeChanged();
  SetDirty(false, kAllValues);
}

double ControlBase::FadeProgress() const noexcept { return std::clamp(GetAnimationProgress(), 0.0, 1.0); }

void ControlBase::FadeIn() {
  Hide(false);
  // The control is unhidden even when the early return follows, so a hidden control that is
  // already faded in shows again.
  if (fadeState == kFadingIn || fadeState == kFadedIn)
    return;
  if (fadeMode == kFadeInstant) {
    SetBlendWeight(savedBlendWeight);
    fadeState = kFadedIn;
    return;
  }
  fadeState = kFadingIn;
  SetAnimation([this](IControl*) { FadeInStep(); }, style.fadeMs);
}

void ControlBase::FadeInStep() {
  const double p = FadeProgress();
  // Weight rises linearly with progress: with a saved weight of 0.8 at p=0.5 it is 0.4.
  SetBlendWeight(static_cast<float>(static_cast<double>(savedBlendWeight) * p));
  if (p < 1.0) {
    SetDirty(false, kAllValues);
    return;
  }
  fadeState = kFadedIn;
  OnEndAnimation();
}

void ControlBase::FadeOut(bool hideAtEnd) {
  if (fadeState == kFadedOut || fadeState == kFadingOut)
    return;
  // Saving only from fully faded in keeps an interrupted fade-in from storing its partial weight
  // as the target.
  if (fadeState == kFadedIn)
    savedBlendWeight = GetBlend()->mWeight;
  if (fadeMode == kFadeInstant) {
    fadeState = kFadedOut;
    SetBlendWeight(0.f);
    Hide(hideAtEnd);
    return;
  }
  fadeState = kFadingOut;
  SetAnimation([this, hideAtEnd](IControl*) { FadeOutStep(hideAtEnd); }, style.fadeMs);
}

void ControlBase::FadeOutStep(bool hideAtEnd) {
  const double p = FadeProgress();
  // Mirrors the fade-in: with a saved weight of 0.8 at p=0.25 it is 0.6, and it reaches 0 at the
  // end.
  SetBlendWeight(static_cast<float>(static_cast<double>(savedBlendWeight) * (1.0 - p)));
  if (p < 1.0) {
    SetDirty(false, kAllValues);
    return;
  }
  fadeState = kFadedOut;
  Hide(hideAtEnd);
  OnEndAnimation();
}

void ControlBase::SetFadedInBlendWeight(float weight) noexcept {
  savedBlendWeight = Blend(iplug::igraphics::BlendMode::Default, weight).mWeight; // clamped to 0..1 like any blend
  // While a fade runs, only the saved target changes; the step functions read it on their next
  // frame.
  if (fadeState == kFadedIn)
    SetBlendWeight(savedBlendWeight);
}

void ControlBase::SetModifierClickHandler(ModifierClickHandler handler) { modifierClickHandler = std::move(handler); }

void ControlBase::OnMouseUp(float x, float y, const MouseModifiers&) {
  pressed = false;
  if (!mRECT.Contains(x, y))
    mMouseIsOver = false;
  SetDirty(false, kAllValues);
}

void ControlBase::OnResize() { SetDirty(false, kAllValues); }

void ControlBase::SetDisabled(bool disable) {
  mDisabled = disable;
  SetDirty(false, kAllValues);
}

const Color& ControlBase::PaletteColor(PaletteRole role) const noexcept {
  // The role index is held to 0..15 before it indexes the palette.
  return style.colors.colors[static_cast<std::size_t>(std::clamp(static_cast<int>(role), 0, 15))];
}

Rect ControlBase::CenteredSquare(const Rect& bounds) noexcept {
  float side = std::min(bounds.R - bounds.L, bounds.B - bounds.T);
  // The 1-pixel floor keeps degenerate bounds from giving a zero-size circle and gradient.
  if (side < 1.f)
    side = 1.f;
  const float left = (bounds.L + bounds.R) * 0.5f - side * 0.5f;
  const float top = (bounds.T + bounds.B) * 0.5f - side * 0.5f;
  return {left, top, left + side, top + side};
}

Pattern ControlBase::GradientToFace(PaletteRole role, float cx, float cy, float r) const {
  return iplug::igraphics::MakeRadialGradient(cx, cy, r,
                                              {{PaletteColor(role), 0.f}, {PaletteColor(PaletteRole::kFace), 1.f}});
}

bool ControlBase::RunModifierClick(const MouseModifiers& mod) {
  if (!mod.A || !modifierClickHandler)
    return false;
  const ModifierClickHandler handler = modifierClickHandler; // the handler may replace itself
  handler();
  return true;
}

void ControlBase::OpenValueEntry() {
  IGraphics* g = GetUI();
  if (!g)
    return;
  const iplug::IParam* param = GetParam();
  const std::string initial = param ? param->GetDisplayText(param->Value(), false, false) : valueText;
  // The text entry falls back to the widget area when the value box has no area.
  const bool hasValueBox = valueRect.W() > 0.f && valueRect.H() > 0.f;
  g->CreateTextEntry(*this, style.valueText, hasValueBox ? valueRect : widgetRect, initial.c_str(), 0);
}

void ControlBase::PromptUserInput(int) { OpenValueEntry(); }

void ControlBase::SetHover(bool hover) {
  if (mMouseIsOver == hover)
    return;
  mMouseIsOver = hover;
  SetDirty(false, kAllValues);
}

void ControlBase::TrackHoverWithValueEntry(float x, float y) {
  IGraphics* g = GetUI();
  const bool overWidget = widgetRect.Contains(x, y);
  if (g)
    g->SetMouseCursor(!overWidget && valueRect.Contains(x, y) ? MouseCursor::IBeam : MouseCursor::Arrow);
  SetHover(overWidget);
}

void ControlBase::LeaveWithArrow() {
  if (IGraphics* g = GetUI())
    g->SetMouseCursor(MouseCursor::Arrow);
  SetHover(false);
}

} // namespace tes::control
