/*
 * A menu button with no parameter. Its action opens the owned menu at the mouse-down point, and
 * the selection callback updates the shown text and reports the index. BuildThemeState holds the
 * colours and gradient that depend on the palette and runs again on every theme change.
 */
#include "controls/popup_control.h"

#include "framework/graphics/igraphics.h"

#include <stdexcept>
#include <utility>

namespace tes::control {

using iplug::igraphics::FillOptions;
using iplug::igraphics::FillRule;
using iplug::igraphics::HAlign;
using iplug::igraphics::kAllValues;
using iplug::igraphics::StrokeOptions;

namespace {

// Checked in the initialiser, so every later use of the menu can assume it is non-null.
std::unique_ptr<PopupMenu> CheckedMenu(std::unique_ptr<PopupMenu> menu) {
  if (!menu)
    throw std::invalid_argument("PopupControl: a menu is required");
  return menu;
}

} // namespace

PopupControl::PopupControl(const Rect& bounds, std::unique_ptr<PopupMenu> menu, short initialIndex,
                           SelectionFunction onSelect, const std::string& label)
    : ControlBase(bounds, iplug::igraphics::kNoParameter, &PopupControl::PopupOpenAction, kPopupStyle, label),
      menu(CheckedMenu(std::move(menu))), onSelect(std::move(onSelect)) {
  // A radius of half the height turns both ends of the rectangle into half circles.
  cornerRadius = (widgetRect.B - widgetRect.T) * 0.5f;
  this->menu->SetChosenItemIdx(initialIndex);
  valueText = std::string(this->menu->GetItemText(initialIndex));
  BuildThemeState();
}

void PopupControl::BuildThemeState() {
  hoverGradient = GradientToFace(PaletteRole::kHover, widgetRect.MW(), widgetRect.MH(), widgetRect.R - widgetRect.L);
  arrowStyle = kIconText;
  arrowStyle.mFGColor = PaletteColor(PaletteRole::kOutline);
  arrowStyle.mAlign = HAlign::Far;
}

void PopupControl::OnThemeChanged() { BuildThemeState(); }

void PopupControl::PopupOpenAction(IControl* caller) {
  auto* popup = dynamic_cast<PopupControl*>(caller);
  // The action may be invoked with any control or before attachment; in either case it does
  // nothing.
  if (!popup || !popup->GetUI())
    return;
  IGraphics& g = *popup->GetUI();
  float x = 0.f;
  float y = 0.f;
  g.GetMouseDownPoint(x, y);
  // A zero-size rectangle at the mouse-down point anchors the menu there.
  g.CreatePopupMenu(*popup, *popup->menu, Rect{x, y, x, y}, 0);
}

void PopupControl::OnInit() {
  PlaceLabel(*GetUI(), label);
  PlaceValue(style.valuePosition, style.valueAnchor);
}

void PopupControl::OnMouseDown(float, float, const MouseModifiers&) { SetDirty(true, kAllValues); }

void PopupControl::OnPopupMenuSelection(PopupMenu* chosen, int) {
  if (chosen) {
    const int index = chosen->GetChosenItemIdx();
    // Indices outside the menu leave both the text and the callback untouched.
    if (index >= 0 && index < chosen->NItems()) {
      valueText = std::string(chosen->GetItemText(index));
      if (onSelect)
        onSelect(index);
    }
  }
  mMouseIsOver = false;
  SetDirty(false, kAllValues);
}

void PopupControl::Draw(IGraphics& g) {
  const Rect& w = widgetRect;
  const float k = cornerRadius;
  g.PathRoundRect(w, k);
  if (mMouseIsOver)
    g.PathFill(hoverGradient, FillOptions{FillRule::Winding, true}, GetBlend());
  g.PathStroke(PaletteColor(PaletteRole::kOutline), style.frameThickness, StrokeOptions{}, GetBlend());
  // Insetting by the corner radius keeps the far-aligned arrow inside the round right end.
  g.DrawText(arrowStyle, kPopupArrowGlyph, Rect{w.L + k, w.T, w.R - k, w.B}, GetBlend());
  DrawLabel(g);
  if (style.showValue)
    DrawValue(g);
}

} // namespace tes::control
