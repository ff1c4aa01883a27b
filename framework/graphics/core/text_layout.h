#pragma once

#include "framework/graphics/core/rect.h"
#include "framework/graphics/core/text_style.h"

namespace iplug::igraphics {

// The box of a text `width` wide and `style.mSize` high, placed inside `within` by the style's horizontal
// and vertical alignment (near/top edge, centre, far/bottom edge).
Rect AlignTextBox(const TextStyle& style, float width, const Rect& within) noexcept;

} // namespace iplug::igraphics
