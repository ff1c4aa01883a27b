#pragma once

#include "controls/control_base.h"

#include <functional>
#include <memory>
#include <string>

namespace tes::control {

using iplug::igraphics::PopupMenu;
using iplug::igraphics::TextStyle;

// A pill-shaped menu button showing the chosen item of the menu it owns, with a down arrow at its right end
// and its label above (kPopupStyle). A click opens the menu at the mouse; choosing an item shows its text and
// calls the selection function with its index. Binds no parameter. UI thread only.
class PopupControl : public ControlBase {
public:
  using SelectionFunction = std::function<void(int index)>;

  // The menu is owned from here on. `initialIndex` names the item shown first (out of range: none is shown
  // and none is chosen). Throws std::invalid_argument for a null menu.
  PopupControl(const Rect& bounds, std::unique_ptr<PopupMenu> menu, short initialIndex, SelectionFunction onSelect,
               const std::string& label);

  // The control's action: opens its menu at the last mouse-down point.
  static void PopupOpenAction(IControl* caller);

  void OnInit() override;
  void OnMouseDown(float x, float y, const MouseModifiers& mod) override;
  // `chosen` null: dismissed. Only an index of an item of the menu is shown and reported; either way the
  // hover highlight goes (the menu took the mouse).
  void OnPopupMenuSelection(PopupMenu* chosen, int valIdx) override;
  void Draw(IGraphics& g) override;
  void OnThemeChanged() override;

  const PopupMenu& GetMenu() const noexcept { return *menu; }
  float GetCornerRadius() const noexcept { return cornerRadius; }
  const Pattern& GetHoverGradient() const noexcept { return hoverGradient; }
  const TextStyle& GetArrowStyle() const noexcept { return arrowStyle; }

private:
  void BuildThemeState();

  std::unique_ptr<PopupMenu> menu;
  SelectionFunction onSelect;
  float cornerRadius = 0.f;
  Pattern hoverGradient;
  TextStyle arrowStyle;
};

// The icon font's down arrow (U+F107) drawn at a popup's right end.
inline constexpr const char* kPopupArrowGlyph = "\xEF\x84\x87";

} // namespace tes::control
