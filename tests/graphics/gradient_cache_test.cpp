/*
 * Compares radial gradient fills painted through a GradientCache with the same fills painted by
 * cairo directly, and checks that the cache keeps a bounded number of entries. CairoFill takes the
 * cache as its last argument, and nullptr paints without one.
 */
#include "framework/graphics/cairo_painter.h"
#include "framework/graphics/gradient_cache.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace iplug::igraphics {
namespace {

// Renders the same radial fills with and without the cache into two surfaces at `scale`.
int LargestChannelDifference(float scale, float opacity, float cx) {
  cairo_surface_t* direct = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 150, 150);
  cairo_surface_t* cached = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 150, 150);
  cairo_t* a = cairo_create(direct);
  cairo_t* b = cairo_create(cached);
  cairo_scale(a, scale, scale);
  cairo_scale(b, scale, scale);
  GradientCache cache;
  Path circle;
  circle.Circle(cx, 50.f, 30.f);
  // The stops run from opaque red at the centre to half-transparent blue at radius 40, beyond the
  // circle's radius of 30.
  const Pattern gradient = MakeRadialGradient(cx, 50.f, 40.f, {{Color{255, 250, 10, 10}, 0.f}, {Color{128, 10, 10, 250}, 1.f}});
  for (int repeat = 0; repeat < 2; ++repeat) { // the second fill comes from the cache
    CairoFill(a, circle, gradient, FillOptions{}, opacity, nullptr);
    CairoFill(b, circle, gradient, FillOptions{}, opacity, &cache);
  }
  // Both fills used the same gradient, so the cache holds a single entry.
  EXPECT_EQ(cache.Size(), 1u);
  cairo_surface_flush(direct);
  cairo_surface_flush(cached);
  int largest = 0;
  for (int y = 0; y < 150; ++y) {
    const auto* rowA = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(direct) + y * cairo_image_surface_get_stride(direct));
    const auto* rowB = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(cached) + y * cairo_image_surface_get_stride(cached));
    // Each ARGB32 pixel is compared byte by byte at shifts 0, 8, 16 and 24, keeping the largest
    // difference in any channel.
    for (int x = 0; x < 150; ++x)
      for (int shift = 0; shift < 32; shift += 8)
        largest = std::max(largest, std::abs(static_cast<int>((rowA[x] >> shift) & 0xff) - static_cast<int>((rowB[x] >> shift) & 0xff)));
  }
  cairo_destroy(a);
  cairo_destroy(b);
  cairo_surface_destroy(direct);
  cairo_surface_destroy(cached);
  return largest;
}

TEST(GradientCache, PaintsWhatTheGradientWouldHavePainted) {
  for (const float scale : {1.f, 1.5f})
    for (const float opacity : {1.f, 0.4f})
      for (const float cx : {50.f, 50.3f}) EXPECT_LE(LargestChannelDifference(scale, opacity, cx), 2) << scale << " " << opacity;
}

TEST(GradientCache, StaysBounded) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
  cairo_t* context = cairo_create(surface);
  GradientCache cache;
  for (int i = 0; i < 200; ++i) {
    Path circle;
    circle.Circle(32.f, 32.f, 10.f);
    // Radius 10 + i makes each of the 200 gradients distinct, yet the cache must hold no more than
    // 64 of them.
    CairoFill(context, circle, MakeRadialGradient(32.f, 32.f, 10.f + i, {{kColorBlack, 0.f}, {kColorWhite, 1.f}}),
              FillOptions{}, 1.f, &cache);
  }
  EXPECT_LE(cache.Size(), 64u);
  cairo_destroy(context);
  cairo_surface_destroy(surface);
}

} // namespace
} // namespace iplug::igraphics
