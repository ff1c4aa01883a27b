#pragma once

#include "framework/graphics/draw_target.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace iplug::igraphics {

// Paints target calls onto a Cairo context whose transform maps points to device pixels. Shared by every
// Cairo-backed target (off-screen image, window).
class GradientCache;

// A new Cairo pattern for a linear or radial gradient, every stop's alpha scaled by `opacity`.
cairo_pattern_t* CreateCairoGradient(const Pattern& pattern, float opacity);

// `cache` (may be null) speeds up repeated radial gradient fills.
void CairoFill(cairo_t* context, const Path& path, const Pattern& pattern, const FillOptions& options, float opacity,
               GradientCache* cache = nullptr);
void CairoStroke(cairo_t* context, const Path& path, const Pattern& pattern, float thickness,
                 const StrokeOptions& options, float opacity);
void CairoText(cairo_t* context, const TextRun& run, float opacity);
void CairoSvg(cairo_t* context, const SvgImage& svg, const Rect& box, float opacity);

} // namespace iplug::igraphics
