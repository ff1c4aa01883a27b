/*
 * Checks that the RasterCache used by CairoStroke and CairoFill is invisible in the output. Shapes
 * drawn through it must match direct painting within 2 per channel. They must also be
 * bit-identical on first sight, when kept and when reused. Shapes that never repeat, or are too
 * large, must not be kept. LargestDifference and PaintedOnce paint a caller-supplied lambda into
 * cairo ARGB32 surfaces at a given scale; passing a null cache paints directly.
 */
#include "framework/graphics/raster/cairo_painter.h"
#include "framework/graphics/raster/raster_cache.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

namespace iplug::igraphics {
namespace {

// The surfaces are kSize device pixels square at every scale, so at scale 1.5 the roughly
// 100-point shapes still fit.
constexpr int kSize = 160;

// Paints with `draw` three times (the cache keeps the shape on the second) into a surface without the
// cache and one with it, and answers the largest channel difference.
int LargestDifference(float scale, const std::function<void(cairo_t*, RasterCache*)>& draw, RasterCache& cache) {
  // Surface 0 is painted with a null cache and surface 1 through the cache. Both are created once
  // and reused across repeats.
  cairo_surface_t* surfaces[2] = {cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize),
                                  cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize)};
  int largest = 0;
  for (int repeat = 0; repeat < 3; ++repeat) {
    for (int i = 0; i < 2; ++i) {
      cairo_t* context = cairo_create(surfaces[i]);
      // CLEAR followed by paint empties the surface on every repeat, so the previous pass cannot
      // show through.
      cairo_set_operator(context, CAIRO_OPERATOR_CLEAR);
      cairo_paint(context);
      cairo_set_operator(context, CAIRO_OPERATOR_OVER);
      cairo_set_source_rgb(context, 0.2, 0.3, 0.1); // an opaque backdrop, as a window has
      cairo_paint(context);
      // Scaling is applied after the backdrop, so it affects only the shape.
      cairo_scale(context, scale, scale);
      draw(context, i == 0 ? nullptr : &cache);
      cairo_destroy(context);
      // The surface is flushed before its raw data is read below.
      cairo_surface_flush(surfaces[i]);
    }
    const std::ptrdiff_t strideA = cairo_image_surface_get_stride(surfaces[0]);
    const std::ptrdiff_t strideB = cairo_image_surface_get_stride(surfaces[1]);
    for (int y = 0; y < kSize; ++y) {
      const auto* a = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surfaces[0]) + y * strideA);
      const auto* b = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surfaces[1]) + y * strideB);
      // Each shift by 8 isolates one of the four 8-bit channels. The result is the maximum over
      // every channel of every pixel across all three repeats.
      for (int x = 0; x < kSize; ++x)
        for (int shift = 0; shift < 32; shift += 8)
          largest = std::max(
              largest, std::abs(static_cast<int>((a[x] >> shift) & 0xff) - static_cast<int>((b[x] >> shift) & 0xff)));
    }
  }
  cairo_surface_destroy(surfaces[0]);
  cairo_surface_destroy(surfaces[1]);
  return largest;
}

TEST(RasterCache, KeptShapesPaintWhatDirectPaintingWould) {
  Path ring;
  ring.Arc(50.3f, 50.7f, 30.f, -135.f, 100.f);
  Path disc;
  disc.Circle(50.4f, 50.f, 28.f);
  Path spike; // a sharp miter joint reaches far beyond the points
  spike.MoveTo(20.f, 80.f);
  spike.LineTo(50.f, 20.f);
  spike.LineTo(56.f, 80.f);
  const Pattern gradient =
      MakeRadialGradient(50.f, 50.f, 40.f, {{Color{255, 250, 10, 10}, 0.f}, {Color{128, 10, 10, 250}, 1.f}});
  StrokeOptions sharp;
  // A miter limit of 20 lets the sharp join extend to a point instead of being bevelled.
  sharp.mMiterLimit = 20.f;
  for (const float scale : {1.f, 1.5f}) {
    for (const float opacity : {1.f, 0.4f}) {
      // A fresh cache for each scale and opacity means the size check below counts only these
      // three shapes.
      RasterCache cache;
      EXPECT_LE(LargestDifference(
                    scale,
                    [&](cairo_t* c, RasterCache* k) {
                      CairoStroke(c, ring, Color{255, 240, 200, 40}, 4.f, StrokeOptions{}, opacity, k);
                    },
                    cache),
                2)
          << "arc " << scale;
      EXPECT_LE(LargestDifference(
                    scale, [&](cairo_t* c, RasterCache* k) { CairoFill(c, disc, gradient, FillOptions{}, opacity, k); },
                    cache),
                2)
          << "gradient disc " << scale;
      EXPECT_LE(LargestDifference(
                    scale,
                    [&](cairo_t* c, RasterCache* k) {
                      CairoStroke(c, spike, Color{255, 255, 255, 255}, 6.f, sharp, opacity, k);
                    },
                    cache),
                2)
          << "miter spike " << scale;
      // Each of the three shapes was painted three times through the cache and is kept exactly
      // once.
      EXPECT_EQ(cache.Size(), 3u);
    }
  }
}

// The pixels of one painting of `draw` through `cache` over an opaque backdrop.
std::vector<std::uint32_t> PaintedOnce(float scale, const std::function<void(cairo_t*, RasterCache*)>& draw,
                                       RasterCache& cache) {
  // A new surface needs no clearing; the opaque backdrop is painted directly.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
  cairo_t* context = cairo_create(surface);
  cairo_set_source_rgb(context, 0.9, 0.85, 0.7);
  cairo_paint(context);
  cairo_scale(context, scale, scale);
  draw(context, &cache);
  cairo_destroy(context);
  cairo_surface_flush(surface);
  std::vector<std::uint32_t> pixels;
  const std::ptrdiff_t stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < kSize; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) + y * stride);
    pixels.insert(pixels.end(), row, row + kSize);
  }
  cairo_surface_destroy(surface);
  return pixels;
}

// A shape comes out to the last bit the same when it is first seen, when the cache keeps it and when it is
// painted from the cache: otherwise a window that repaints only some areas would differ from one painted
// whole by the rounding in the areas it left alone.
TEST(RasterCache, PaintsAShapeTheSameEveryTime) {
  Path ring;
  ring.Arc(50.3f, 50.7f, 30.f, -135.f, 100.f);
  Path disc;
  disc.Circle(50.4f, 50.f, 28.f);
  const Pattern gradient =
      MakeRadialGradient(50.f, 50.f, 40.f, {{Color{255, 250, 10, 10}, 0.f}, {Color{128, 10, 10, 250}, 1.f}});
  const struct {
    const char* shape;
    std::function<void(cairo_t*, RasterCache*)> draw;
  } cases[] = {
      {"white arc", [&](cairo_t* c, RasterCache* k) { CairoStroke(c, ring, kColorWhite, 3.f, {}, 1.f, k); }},
      {"faded arc",
       [&](cairo_t* c, RasterCache* k) {
         CairoStroke(c, ring, Color{255, 240, 200, 40}, 4.f, {}, 0.4f, k);
       }},
      {"gradient disc", [&](cairo_t* c, RasterCache* k) { CairoFill(c, disc, gradient, FillOptions{}, 1.f, k); }},
  };
  for (const float scale : {1.f, 1.5f}) {
    for (const auto& [shape, draw] : cases) {
      RasterCache cache;
      const std::vector<std::uint32_t> first = PaintedOnce(scale, draw, cache);
      // The first painting keeps nothing; the shape is stored only when it is seen a second time.
      EXPECT_EQ(cache.Size(), 0u) << shape;
      const std::vector<std::uint32_t> kept = PaintedOnce(scale, draw, cache);
      EXPECT_EQ(cache.Size(), 1u) << shape;
      const std::vector<std::uint32_t> fromCache = PaintedOnce(scale, draw, cache);
      // Vector equality compares every 32-bit pixel exactly, with no tolerance.
      EXPECT_TRUE(first == kept) << shape << " at " << scale;
      EXPECT_TRUE(first == fromCache) << shape << " at " << scale;
    }
  }
}

TEST(RasterCache, KeepsOnlyShapesThatComeBackAndStaysBounded) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
  cairo_t* context = cairo_create(surface);
  RasterCache cache;
  // Each line ends at a different y, so no path repeats and nothing should be kept.
  for (int i = 0; i < 3000; ++i) { // a trace that changes every frame
    Path trace;
    trace.MoveTo(0.f, 0.f);
    trace.LineTo(60.f, static_cast<float>(i) / 64.f);
    CairoStroke(context, trace, kColorWhite, 1.f, StrokeOptions{}, 1.f, &cache);
  }
  EXPECT_EQ(cache.Size(), 0u);
  Path big;
  big.Circle(400.f, 400.f, 390.f); // larger than any kept image
  // Three paintings are enough to keep a shape of normal size, as the tests above show, so size
  // alone keeps this one out.
  for (int i = 0; i < 3; ++i)
    CairoStroke(context, big, kColorWhite, 1.f, StrokeOptions{}, 1.f, &cache);
  EXPECT_EQ(cache.Size(), 0u);
  cairo_destroy(context);
  cairo_surface_destroy(surface);
}

} // namespace
} // namespace iplug::igraphics
