/*
 * A link on top of TextControl. It turns the mouse back on, shows a hand cursor while hovered and
 * opens its address on a mouse-down. Each draw recolours the text by hover or press state and
 * draws a one-pixel underline below the text, placed by the style's horizontal and vertical
 * alignment.
 */
#include "controls/url_control.h"

#include "framework/graphics/igraphics.h"

namespace tes::control {

using iplug::igraphics::HAlign;
using iplug::igraphics::MouseCursor;
using iplug::igraphics::VAlign;

IURLControl::IURLControl(const Rect& bounds, const char* text, const TextStyle& textStyle, const ControlStyle& style,
                         const char* url)
    : TextControl(bounds, text, textStyle, style), url(url ? url : "") {
  // TextControl ignores the mouse, but a link has to receive presses and hover.
  SetIgnoreMouse(false);
}

void IURLControl::OnMouseDown(float, float, const MouseModifiers&) {
  IGraphics* g = GetUI();
  // Without a graphics context there is nothing to open the address with.
  if (!g)
    return;
  g->OpenURL(url.c_str(), nullptr, nullptr, nullptr);
  g->ReleaseMouseCapture();
}

void IURLControl::OnMouseOver(float, float, const MouseModifiers&) {
  if (IGraphics* g = GetUI())
    g->SetMouseCursor(MouseCursor::Hand);
  SetHover(true);
}

void IURLControl::OnMouseOut() { LeaveWithArrow(); }

void IURLControl::Draw(IGraphics& g) {
  // The colour is set on every draw, so the hover colour replaces the one OnThemeChanged stores.
  mText.mFGColor = PaletteColor(mMouseIsOver || pressed ? PaletteRole::kHoveredLink : PaletteRole::kText);
  if (text.empty())
    return;
  Rect box;
  g.MeasureText(mText, text.c_str(), box);
  const Rect& r = mRECT;
  const float width = box.R - box.L;
  float left = r.L;
  float right = r.L + width;
  if (mText.mAlign == HAlign::Center) {
    const float c = (r.L + r.R) * 0.5f;
    // Example for centred text: a rectangle from 10 to 110 and a box from -20 to 20 give an
    // underline from 40 to 80.
    left = c + box.L;
    right = c + box.R;
  } else if (mText.mAlign == HAlign::Far) {
    left = r.R - width;
    right = r.R;
  }
  // The bottom edge of the text as DrawText places it in r.
  float y = r.T + (box.B - box.T);
  if (mText.mVAlign == VAlign::Middle)
    y = (r.T + r.B) * 0.5f + box.B;
  else if (mText.mVAlign == VAlign::Bottom)
    y = r.B;
  // The underline is drawn first, so the text is drawn over it.
  g.DrawLine(mText.mFGColor, left, y, right, y, GetBlend(), 1.f);
  g.DrawText(mText, text.c_str(), r, GetBlend());
}

} // namespace tes::control
