/*
 * Renders drawing calls into an off-screen ARGB32 Cairo image sized in device pixels, then reads
 * single pixels back or writes the image as PNG. The constructor gives a 1x1 image so the context
 * is never null; SetSize replaces the surface and context only when the pixel size changes. A
 * frame runs from Begin, which resets clip and transform, optionally clips to device-pixel areas,
 * optionally clears and then scales logical units to pixels, to EndFrame. Fill, Stroke and Text
 * hand the context to the shared Cairo painter functions along with this target's shape,
 * thin-stroke and text-mask caches.
 */
#include "framework/graphics/raster/image_target.h"

#include "framework/graphics/raster/cairo_painter.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace iplug::igraphics {

ImageTarget::ImageTarget() { SetSize(1, 1, 1.f); }

ImageTarget::~ImageTarget() {
  cairo_destroy(mContext);
  cairo_surface_destroy(mSurface);
}

void ImageTarget::SetSize(int width, int height, float scale) {
  if (!(scale > 0.f) || !std::isfinite(scale))
    scale = 1.f;
  constexpr long kMaxPixels = 32767; // Cairo's largest image side
  // Width 300 at scale 1.5 gives 450 pixels; a width of 0 or less counts as 1, and the result is
  // clamped to 1..32767.
  int pixelWidth = static_cast<int>(std::clamp(std::lround(std::max(width, 1) * scale), 1L, kMaxPixels));
  int pixelHeight = static_cast<int>(std::clamp(std::lround(std::max(height, 1) * scale), 1L, kMaxPixels));
  // Kept shape images are in device pixels of the old scale, so they are dropped before the scale
  // changes.
  if (scale != mScale)
    mShapes.Clear();
  mScale = scale;
  // Same pixel size: the surface and its pixels are kept, and only the scale above changes.
  if (mSurface && pixelWidth == mPixelWidth && pixelHeight == mPixelHeight)
    return;
  // The context goes before the surface it draws on; a pointer taken from Surface() is invalid
  // after this.
  cairo_destroy(mContext);
  cairo_surface_destroy(mSurface);
  mSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
  if (cairo_surface_status(mSurface) != CAIRO_STATUS_SUCCESS) {
    // Out of memory or beyond Cairo's limits: keep a usable, if useless, surface rather than none.
    cairo_surface_destroy(mSurface);
    mSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    pixelWidth = pixelHeight = 1;
  }
  mContext = cairo_create(mSurface);
  mPixelWidth = pixelWidth;
  mPixelHeight = pixelHeight;
}

void ImageTarget::BeginFrame() { Begin(nullptr, true); }

void ImageTarget::BeginFrameIn(const PixelRegion& areas) { Begin(&areas, true); }

void ImageTarget::BeginCoveredFrame() { Begin(nullptr, false); }

void ImageTarget::BeginCoveredFrameIn(const PixelRegion& areas) { Begin(&areas, false); }

void ImageTarget::Begin(const PixelRegion* areas, bool clear) {
  // Each frame starts with no clip and identity so nothing from the previous frame carries over.
  cairo_reset_clip(mContext);
  cairo_identity_matrix(mContext);
  if (areas != nullptr) {
    // Whole pixels only: an aligned clip lets every pixel inside come out as an unclipped frame paints it.
    for (const PixelRect& area : areas->Rects())
      cairo_rectangle(mContext, area.x, area.y, area.w, area.h);
    // Applied before the scale, so the areas are in device pixels.
    cairo_clip(mContext);
  }
  // The CLEAR operator zeroes only pixels inside the clip; save and restore return the operator to
  // its default. Covered frames keep the old pixels.
  if (clear) {
    cairo_save(mContext);
    cairo_set_operator(mContext, CAIRO_OPERATOR_CLEAR);
    cairo_paint(mContext);
    cairo_restore(mContext);
  }
  // Scaling last keeps the clip in device pixels while drawing is in logical units.
  cairo_scale(mContext, mScale, mScale);
}

void ImageTarget::EndFrame() {
  cairo_reset_clip(mContext);
  cairo_surface_flush(mSurface);
}

void ImageTarget::Fill(DrawOp, const Path& path, const Pattern& pattern, const FillOptions& options, float opacity) {
  CairoFill(mContext, path, pattern, options, opacity, &mShapes);
}

void ImageTarget::Stroke(DrawOp, const Path& path, const Pattern& pattern, float thickness,
                         const StrokeOptions& options, float opacity) {
  CairoStroke(mContext, path, pattern, thickness, options, opacity, &mShapes, &mThinStrokes);
}

void ImageTarget::Text(const TextRun& run, float opacity) { CairoText(mContext, run, opacity, &mTextMasks); }

void ImageTarget::Svg(const SvgImage& svg, const Rect& box, float opacity) { CairoSvg(mContext, svg, box, opacity); }

Color ImageTarget::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= mPixelWidth || y >= mPixelHeight)
    return kColorTransparent;
  // Cairo must finish pending drawing before its memory is read directly.
  cairo_surface_flush(mSurface);
  const std::ptrdiff_t stride = cairo_image_surface_get_stride(mSurface);
  const unsigned char* row = cairo_image_surface_get_data(mSurface) + y * stride;
  const std::uint32_t argb = reinterpret_cast<const std::uint32_t*>(row)[x];
  Color color = Color::FromARGB(argb); // premultiplied in the surface
  // Stored colour is premultiplied, so it is divided by alpha: A 128 with R 64 gives 64 * 255 /
  // 128 = 127.5, rounded to 128. Alpha 0 and 255 need no division.
  if (color.A > 0 && color.A < 255) {
    const auto unmultiply = [&](int c) { return std::min(255, static_cast<int>(std::lround(c * 255.0 / color.A))); };
    color = {color.A, unmultiply(color.R), unmultiply(color.G), unmultiply(color.B)};
  }
  return color;
}

bool ImageTarget::WritePng(const std::string& path) const {
  cairo_surface_flush(mSurface);
  return cairo_surface_write_to_png(mSurface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace iplug::igraphics
