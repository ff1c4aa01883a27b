#pragma once

#include "framework/graphics/core/draw_target.h"

typedef struct _cairo cairo_t;

namespace iplug::igraphics {

// Paints target calls onto a Cairo context whose transform maps points to device pixels. Shared by every
// Cairo-backed target (off-screen image, window).
class RasterCache;
class TextMaskCache;
class ThinStroker;

// `cache` (may be null) keeps shapes that are painted again and again; `thin` (may be null) paints long
// polylines of thin solid lines (oscilloscope traces) in a fraction of Cairo's time.
void CairoFill(cairo_t* context, const Path& path, const Pattern& pattern, const FillOptions& options, float opacity,
               RasterCache* cache = nullptr);
void CairoStroke(cairo_t* context, const Path& path, const Pattern& pattern, float thickness,
                 const StrokeOptions& options, float opacity, RasterCache* cache = nullptr,
                 ThinStroker* thin = nullptr);
// `masks` (may be null) keeps the coverage of runs drawn again in the same place.
void CairoText(cairo_t* context, const TextRun& run, float opacity, TextMaskCache* masks = nullptr);
void CairoSvg(cairo_t* context, const SvgImage& svg, const Rect& box, float opacity);

} // namespace iplug::igraphics
