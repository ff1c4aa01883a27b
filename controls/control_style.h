#pragma once

#include "controls/theme_colors.h"
#include "framework/graphics/core/text_style.h"

namespace tes::control {

using iplug::igraphics::TextStyle;

// Where a label or value box goes relative to its anchor.
enum Placement : int {
  kPlaceLeft = 0,
  kPlaceAbove = 1,
  kPlaceRight = 2,
  kPlaceBelow = 3,
  kPlaceCenter = 4,
};

// What every control is built with; each control keeps its own copy.
struct ControlStyle {
  ThemeColors colors;
  TextStyle labelText;
  TextStyle valueText; // also the text entry's style; its size is the height of a value strip
  float frameThickness = 1.f;
  float labelGap = 0.f; // points between the widget area and the label
  int labelPosition = kPlaceBelow;
  int valuePosition = kPlaceBelow; // above/below: a strip beside the anchor; otherwise the anchor itself
  int valueAnchor = 0;             // 0: relative to the widget area; otherwise relative to the label box
  bool showLabel = false;
  bool showValue = false;
  int fadeMs = 150;
  bool singleReadout = false; // peak meter: one readout for both channels
};

// Shared text styles, then the default style records. Inline constants, initialised after the palettes
// (included above) and in the order written here.
inline const TextStyle kLabelText{18.f, Color{255, 0, 0, 0}, "Abel-Regular"};
inline const TextStyle kCaptionText{22.f, Color{255, 166, 167, 169}, "Abel-Regular"};
inline const TextStyle kValueText{15.f, Color{255, 0, 0, 0}, "Abel-Regular"};
inline const TextStyle kIconText{12.f, Color{255, 0, 0, 0}, "forkawesome"};
inline const TextStyle kPageTitleText{24.f, Color{255, 166, 167, 169}, "Abel-Regular", iplug::igraphics::HAlign::Near};

namespace detail {
ControlStyle MakeStyle(const TextStyle& labelText, const TextStyle& valueText, float labelGap, int labelPosition,
                       int valuePosition, int valueAnchor, bool showLabel, bool showValue, bool singleReadout);
}

inline const ControlStyle kButtonStyle =
    detail::MakeStyle(kLabelText, kValueText, 14.f, kPlaceBelow, kPlaceBelow, 1, true, true, false);
inline const ControlStyle kSwitchStyle =
    detail::MakeStyle(kLabelText, kIconText, 14.f, kPlaceRight, kPlaceCenter, 0, true, true, false);
inline const ControlStyle kGainModeSwitchStyle =
    detail::MakeStyle(kLabelText, kValueText, 20.f, kPlaceBelow, kPlaceBelow, 1, true, true, false);
inline const ControlStyle kPopupStyle =
    detail::MakeStyle(kLabelText, kValueText, 4.f, kPlaceAbove, kPlaceCenter, 0, true, true, false);
inline const ControlStyle kScopeStyle = detail::MakeStyle(
    TextStyle{kCaptionText.mSize, kCaptionText.mFGColor, kCaptionText.mFont, iplug::igraphics::HAlign::Near},
    TextStyle{14.f, Color{255, 39, 40, 41}, "Abel-Regular", iplug::igraphics::HAlign::Near,
              iplug::igraphics::VAlign::Bottom},
    0.f, kPlaceBelow, kPlaceBelow, 1, false, false, false);
inline const ControlStyle kMeterStyle =
    detail::MakeStyle(kLabelText, TextStyle{16.f, Color{255, 39, 40, 41}, "Abel-Regular"}, 8.f, kPlaceBelow,
                      kPlaceBelow, 0, false, true, true);
inline const ControlStyle kTabSelectorStyle =
    detail::MakeStyle(kLabelText, kLabelText, 0.f, kPlaceBelow, kPlaceCenter, 0, false, true, false);

} // namespace tes::control
