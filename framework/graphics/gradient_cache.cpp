/*
 * Caches radial gradient fills as prerendered images in device pixels. SourceFor refuses what it
 * cannot reproduce 1:1. Otherwise it reuses an entry matching pattern, opacity, transform and fill
 * box, or renders a new one, evicting the least recently used at 64 entries. The cache owns every
 * returned pattern until eviction, Clear or destruction.
 */
#include "framework/graphics/gradient_cache.h"

#include "framework/graphics/cairo_painter.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace iplug::igraphics {
namespace {

constexpr std::size_t kMaxEntries = 64;
constexpr int kMaxCachedPixels = 256 * 256;

// Device-pixel box holding the current path's fill, one pixel of margin for antialiasing.
std::array<int, 4> DeviceFillBox(cairo_t* context) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_fill_extents(context, &x1, &y1, &x2, &y2);
  double xs[4] = {x1, x2, x1, x2};
  double ys[4] = {y1, y1, y2, y2};
  // All four corners are mapped because a negative scale swaps which extent lands left or top.
  for (int i = 0; i < 4; ++i) cairo_user_to_device(context, &xs[i], &ys[i]);
  const int left = static_cast<int>(std::floor(*std::min_element(xs, xs + 4))) - 1;
  const int top = static_cast<int>(std::floor(*std::min_element(ys, ys + 4))) - 1;
  const int right = static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))) + 1;
  const int bottom = static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))) + 1;
  // Example: device x from 10.2 to 20.7 gives left 9, right 22 and width 13.
  return {left, top, right - left, bottom - top};
}

// The gradient as Cairo would paint it, for the whole box.
cairo_pattern_t* RenderGradient(const Pattern& pattern, float opacity, const cairo_matrix_t& userToImage,
                                int width, int height) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* context = cairo_create(image);
  cairo_set_matrix(context, &userToImage);
  cairo_pattern_t* gradient = CreateCairoGradient(pattern, opacity);
  cairo_set_source(context, gradient);
  // SOURCE writes the gradient's colour and alpha as they are, not blended over the blank image.
  cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
  cairo_paint(context);
  cairo_pattern_destroy(gradient);
  cairo_destroy(context);
  cairo_pattern_t* source = cairo_pattern_create_for_surface(image);
  // The pattern keeps its own reference to the image, so this drops only the local one.
  cairo_surface_destroy(image);
  cairo_pattern_set_matrix(source, &userToImage);
  // The matrix maps each device pixel onto the image pixel rendered for it, so nearest sampling
  // reproduces the gradient without interpolation.
  cairo_pattern_set_filter(source, CAIRO_FILTER_NEAREST);
  return source;
}

} // namespace

GradientCache::~GradientCache() { Clear(); }

void GradientCache::Clear() {
  for (Entry& entry : mEntries) cairo_pattern_destroy(entry.source);
  mEntries.clear();
}

cairo_pattern_t* GradientCache::SourceFor(cairo_t* context, const Pattern& pattern, float opacity) {
  if (pattern.mType != PatternType::Radial || pattern.mStops.size() < 2) return nullptr;
  cairo_matrix_t ctm;
  cairo_get_matrix(context, &ctm);
  // Only pixel-aligned transforms sample the cached image 1:1.
  if (ctm.xy != 0.0 || ctm.yx != 0.0 || ctm.x0 != std::round(ctm.x0) || ctm.y0 != std::round(ctm.y0)) return nullptr;
  const std::array<int, 4> box = DeviceFillBox(context);
  if (box[2] <= 0 || box[3] <= 0 || box[2] * box[3] > kMaxCachedPixels) return nullptr;
  const std::array<double, 6> transform{ctm.xx, ctm.yx, ctm.xy, ctm.yy, ctm.x0, ctm.y0};

  ++mUseCounter;
  for (Entry& entry : mEntries) {
    // The transform is part of the key, so the same gradient moved or scaled gets its own entry.
    if (entry.deviceBox == box && entry.opacity == opacity && entry.transform == transform && entry.pattern == pattern) {
      entry.lastUse = mUseCounter;
      return entry.source;
    }
  }
  if (mEntries.size() >= kMaxEntries) {
    auto oldest = std::min_element(mEntries.begin(), mEntries.end(),
                                   [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
    cairo_pattern_destroy(oldest->source);
    mEntries.erase(oldest);
  }
  cairo_matrix_t userToImage = ctm;
  userToImage.x0 -= box[0];
  // Example: a box origin of (30, 40) shifts the translation so that device pixel (30, 40) renders
  // into image pixel (0, 0).
  userToImage.y0 -= box[1];
  Entry entry{pattern, opacity, transform, box, RenderGradient(pattern, opacity, userToImage, box[2], box[3]),
              mUseCounter};
  mEntries.push_back(std::move(entry));
  return mEntries.back().source;
}

} // namespace iplug::igraphics
