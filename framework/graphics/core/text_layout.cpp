/*
 * Places a box of the given width and the style's height inside a rectangle by its two alignments.
 */
#include "framework/graphics/core/text_layout.h"

namespace iplug::igraphics {

Rect AlignTextBox(const TextStyle& style, float width, const Rect& within) noexcept {
  const float height = style.mSize;
  float left = within.L;
  if (style.mAlign == HAlign::Center)
    left = within.MW() - 0.5f * width;
  else if (style.mAlign == HAlign::Far)
    left = within.R - width;
  float top = within.T;
  if (style.mVAlign == VAlign::Middle)
    top = within.MH() - 0.5f * height;
  else if (style.mVAlign == VAlign::Bottom)
    top = within.B - height;
  // Nothing clips the box: Bottom with within.B 40 and size 14 gives top 26.
  return {left, top, left + width, top + height};
}

} // namespace iplug::igraphics
