#pragma once

#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace iplug::igraphics {

// Device pixels [left, right) x [top, bottom).
struct PixelBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// The image a context's drawing may be written into straight, with the pixels Cairo would paint: its own
// target, an ARGB32 image without device offset and with no group pushed, under OVER. `clip` receives the
// context's clip as boxes of whole device pixels. Null (Cairo must paint) for anything else, a clip edge inside
// a pixel included.
cairo_surface_t* StraightTarget(cairo_t* context, std::vector<PixelBox>& clip);

} // namespace iplug::igraphics
