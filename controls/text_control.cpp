/*
 * A static text that is redrawn only when its string changes, is hidden while its own text entry
 * is open, and gets its colour back from the palette on a theme change.
 */
#include "controls/text_control.h"

#include "framework/graphics/igraphics.h"

namespace tes::control {

using iplug::igraphics::kAllValues;

TextControl::TextControl(const Rect& bounds, const char* text, const TextStyle& textStyle, const ControlStyle& style)
    : ControlBase(bounds, iplug::igraphics::kNoParameter, nullptr, style, ""), text(text ? text : "") {
  // Mouse events are not taken here, so they go to whatever lies under the text.
  SetIgnoreMouse(true);
  mText = textStyle;
}

void TextControl::SetText(const char* newText) {
  const char* incoming = newText ? newText : "";
  if (text == incoming)
    return;
  text = incoming;
  SetDirty(false, kAllValues);
}

void TextControl::Draw(IGraphics& g) {
  // While this control's text entry is open, drawing is skipped so the text does not show under
  // the entry field.
  if (text.empty() || g.GetControlInTextEntry() == this)
    return;
  g.DrawText(mText, text.c_str(), mRECT, GetBlend());
}

// Only the colour is replaced; the style's font, size and alignment stay as they were.
void TextControl::OnThemeChanged() { mText.mFGColor = PaletteColor(PaletteRole::kText); }

} // namespace tes::control
