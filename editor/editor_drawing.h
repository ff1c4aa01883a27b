#pragma once

#include "controls/custom_draw_control.h"
#include "framework/graphics/core/svg_image.h"

namespace tes {

// The header strip: a gradient from the theme's colour 7 at the left to its colour 0 (the background's) at the
// right, the product name in white and the logo. It never fades and is never dimmed. UI thread.
struct DrawHeader {
  iplug::igraphics::Rect header;
  iplug::igraphics::SvgImage logo;
  iplug::igraphics::Rect logoRect;

  void operator()(control::CustomDrawControl* control, iplug::igraphics::IGraphics& g) const;
};

// The About panel: the logo and the About text in the theme's text colour, fading with the About page. The
// rectangles are fixed when the window is laid out, so nothing is measured while drawing. UI thread.
struct DrawAbout {
  iplug::igraphics::SvgImage logo;
  iplug::igraphics::Rect logoRect;
  iplug::igraphics::Rect textRect;

  void operator()(control::CustomDrawControl* control, iplug::igraphics::IGraphics& g) const;
};

} // namespace tes
