/*
 * Tests ThinStroker, which paints thin polyline strokes, against Cairo's own stroker. Compare
 * renders the same path both ways into transparent ARGB32 surfaces and reduces the two alpha
 * planes to a total-ink ratio and a mean per-pixel difference. The traces are built the way
 * oscilloscope displays build them, one three-segment sub-path per column, while a spoke pattern
 * covers every angle. Other tests check the clip, the opacity and far-reaching paths, and that
 * Paint returns false and paints nothing for paths or transforms it declines.
 */
#include "framework/graphics/raster/thin_stroke.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <vector>

namespace iplug::igraphics {
namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 240;
// Opaque white ink, the same colour that CairoReference sets.
const Color kInk{255, 255, 255, 255};

// The alpha of every pixel of a transparent surface after `draw` painted on it at `scale`.
std::vector<int> Alphas(float scale, const std::function<void(cairo_t*)>& draw) {
  // A new image surface starts fully transparent, so only the drawing contributes alpha.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* context = cairo_create(surface);
  // The scale is applied before drawing, so paths are given in points and land on scale times as
  // many pixels.
  cairo_scale(context, scale, scale);
  draw(context);
  cairo_destroy(context);
  cairo_surface_flush(surface);
  std::vector<int> alphas;
  const std::ptrdiff_t stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < kHeight; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) + y * stride);
    for (int x = 0; x < kWidth; ++x) {
      // In ARGB32, alpha is the top byte of each pixel.
      alphas.push_back(static_cast<int>(row[x] >> 24));
    }
  }
  cairo_surface_destroy(surface);
  return alphas;
}

// What Cairo's own stroker paints: butt caps, miter joins.
void CairoReference(cairo_t* context, const Path& path, float thickness) {
  for (const PathElement& e : path.Elements()) {
    if (e.verb == PathVerb::MoveTo) {
      cairo_move_to(context, e.x, e.y);
    } else {
      cairo_line_to(context, e.x, e.y);
    }
  }
  cairo_set_source_rgba(context, 1.0, 1.0, 1.0, 1.0);
  cairo_set_line_width(context, thickness);
  cairo_set_miter_limit(context, std::numbers::sqrt2);
  cairo_stroke(context);
}

// An oscilloscope trace as the displays draw it: per column a sub-path from this column's minimum to the last
// one's, up the last column to its maximum, and over to this column's maximum.
Path Trace(int columns, float left, float right, const std::function<std::pair<float, float>(int)>& minMax) {
  Path path;
  const float dx = (right - left) / static_cast<float>(columns - 1);
  for (int j = 1; j < columns; ++j) {
    const auto [min, max] = minMax(j);
    const auto [lastMin, lastMax] = minMax(j - 1);
    const float x = left + static_cast<float>(j) * dx;
    path.MoveTo(x, min);
    path.LineTo(x - dx, lastMin);
    path.LineTo(x - dx, lastMax);
    path.LineTo(x, max);
  }
  return path;
}

struct Comparison {
  double inkRatio;       // thin stroker's total alpha over Cairo's
  double meanDifference; // per pixel, of 255, over the pixels either paints
};

// Cairo's rendering and the thin stroker's rendering are made on separate surfaces, and the
// results are compared pixel by pixel.
Comparison Compare(const Path& path, float scale, float thickness) {
  const std::vector<int> reference = Alphas(scale, [&](cairo_t* c) { CairoReference(c, path, thickness); });
  ThinStroker stroker;
  const std::vector<int> thin =
      Alphas(scale, [&](cairo_t* c) { EXPECT_TRUE(stroker.Paint(c, path, kInk, thickness, 1.f)); });
  double referenceInk = 0.0, thinInk = 0.0, difference = 0.0;
  int painted = 0;
  for (std::size_t i = 0; i < reference.size(); ++i) {
    referenceInk += reference[i];
    thinInk += thin[i];
    if (reference[i] > 0 || thin[i] > 0) {
      difference += std::abs(reference[i] - thin[i]);
      ++painted;
    }
  }
  // Taking at least 1 keeps the mean defined when neither renderer painted anything.
  return {thinInk / referenceInk, difference / std::max(painted, 1)};
}

TEST(ThinStroker, PaintsTracesAsCairoDoes) {
  struct Case {
    const char* trace;
    std::function<std::pair<float, float>(int)> minMax;
  };
  // Seeded generation gives the same noise on every run, and 900 values cover the 862 columns.
  std::uint32_t seed = 7;
  std::vector<float> noise(900);
  for (float& n : noise) {
    seed = seed * 1664525u + 1013904223u;
    // The top 24 bits of the state, divided by 2 to the 24th, give a value in [0, 1).
    n = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  }
  const std::vector<Case> cases{
      {"flat",
       [](int) {
         return std::pair{120.f, 120.f};
       }},
      {"a slow sine",
       [](int j) {
         const float y = 120.f + 80.f * std::sin(static_cast<float>(j) * 0.02f);
         return std::pair{y + 2.f, y - 2.f};
       }},
      {"noise filling a band",
       [&](int j) {
         // Minima fall between 160 and 220 and maxima between 20 and 80, so every column is a long
         // vertical stroke.
         return std::pair{160.f + 60.f * noise[j], 80.f - 60.f * noise[j]};
       }},
      {"spikes from the floor",
       [&](int j) {
         // Squaring the noise makes most spikes short and a few tall.
         return std::pair{230.f, 230.f - 220.f * noise[j] * noise[j]};
       }},
  };
  for (const float scale : {0.75f, 1.f, 1.5f}) {
    for (const Case& c : cases) {
      const Path path = Trace(862, 10.f, 310.f, c.minMax);
      const Comparison result = Compare(path, scale, 1.f);
      // The total ink must lie within 6 percent of Cairo's at every scale.
      EXPECT_NEAR(result.inkRatio, 1.0, 0.06) << c.trace << " at " << scale;
      EXPECT_LT(result.meanDifference, 12.0) << c.trace << " at " << scale; // of 255
    }
  }
}

TEST(ThinStroker, LinesAtEveryAngleCarryTheirWidth) {
  Path spokes; // 72 spokes from the centre, each its own sub-path
  for (int i = 0; i < 72; ++i) {
    // The spokes are pi / 36, or 5 degrees, apart, covering the full circle.
    const double angle = i * std::numbers::pi / 36.0;
    spokes.MoveTo(240.f, 120.f);
    spokes.LineTo(240.f + static_cast<float>(100.0 * std::cos(angle)),
                  120.f + static_cast<float>(100.0 * std::sin(angle)));
  }
  for (const float thickness : {0.5f, 1.f, 2.f}) {
    const Comparison result = Compare(spokes, 1.f, thickness);
    // Straight spokes are held to a tighter ink tolerance, 3 percent, than the traces.
    EXPECT_NEAR(result.inkRatio, 1.0, 0.03) << thickness;
    EXPECT_LT(result.meanDifference, 16.0) << thickness;
  }
}

TEST(ThinStroker, KeepsToTheClipAndTheOpacity) {
  // A flat line at 100.5 with thickness 1 covers exactly the pixel row from 100 to 101, so that
  // row gets full coverage.
  const Path path = Trace(400, 0.f, 480.f, [](int) { return std::pair{100.5f, 100.5f}; });
  ThinStroker stroker;
  const std::vector<int> alphas = Alphas(1.f, [&](cairo_t* c) {
    cairo_rectangle(c, 100.0, 0.0, 200.0, 240.0);
    cairo_clip(c);
    // An ASSERT inside the lambda only ends the lambda, not the test.
    ASSERT_TRUE(stroker.Paint(c, path, Color{255, 255, 0, 0}, 1.f, 0.5f));
  });
  const auto at = [&](int x, int y) {
    return alphas[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
  };
  EXPECT_EQ(at(50, 100), 0);  // left of the clip
  EXPECT_EQ(at(350, 100), 0); // right of it
  // Full coverage at opacity 0.5 gives an alpha of about 255 * 0.5, or 128.
  EXPECT_NEAR(at(200, 100), 128, 2);
  // The row two pixels above the line must stay empty, so the stroke does not bleed.
  EXPECT_EQ(at(200, 98), 0);
}

TEST(ThinStroker, PathsReachingOutOfTheImageAreCut) {
  // From far left of the image to far right of it, and from above it to below it.
  const Path wide = Trace(900, -2000.f, 3000.f, [](int j) {
    // Minima at 400 lie below the 160-point height of the image at scale 1.5, and maxima near -300
    // lie above it, so each stroke crosses every row.
    return std::pair{400.f, -300.f + static_cast<float>(j % 7)};
  });
  ThinStroker stroker;
  const std::vector<int> alphas =
      Alphas(1.5f, [&](cairo_t* c) { EXPECT_TRUE(stroker.Paint(c, wide, kInk, 1.f, 1.f)); });
  // The strokes from min to max, some 8 pixels apart, cross every row.
  int inked = 0;
  for (int x = 0; x < kWidth; ++x) {
    // dx is 5000 / 899, about 5.6 points or 8.3 pixels, so roughly 57 strokes cross row 100 and
    // more than 40 must be solid.
    inked += alphas[std::size_t{100} * kWidth + static_cast<std::size_t>(x)] > 128 ? 1 : 0;
  }
  EXPECT_GT(inked, 40);
}

TEST(ThinStroker, LeavesOtherStrokesToCairo) {
  Path arcs = Trace(100, 0.f, 400.f, [](int) { return std::pair{50.f, 40.f}; });
  arcs.Arc(100.f, 100.f, 20.f, 0.f, 90.f);
  Path closed = Trace(100, 0.f, 400.f, [](int) { return std::pair{50.f, 40.f}; });
  closed.Close();
  Path few;
  few.MoveTo(0.f, 0.f);
  // The loop adds kMinSegments - 1 segments, one short of the minimum the stroker takes.
  for (int i = 1; i < static_cast<int>(ThinStroker::kMinSegments); ++i) {
    few.LineTo(static_cast<float>(i), static_cast<float>(i % 2));
  }
  const Path trace = Trace(100, 0.f, 400.f, [](int) { return std::pair{50.f, 40.f}; });
  const Path farOff = Trace(100, 0.f, 4e9f, [](int) { return std::pair{50.f, 40.f}; });
  const Path notANumber = Trace(100, 0.f, 400.f, [](int j) { return std::pair{j == 50 ? std::nanf("") : 50.f, 40.f}; });
  ThinStroker stroker;
  const std::vector<int> untouched = Alphas(1.f, [&](cairo_t* c) {
    EXPECT_FALSE(stroker.Paint(c, arcs, kInk, 1.f, 1.f));
    EXPECT_FALSE(stroker.Paint(c, closed, kInk, 1.f, 1.f));
    EXPECT_FALSE(stroker.Paint(c, few, kInk, 1.f, 1.f));
    // A thickness of 4 is outside what the stroker takes on.
    EXPECT_FALSE(stroker.Paint(c, trace, kInk, 4.f, 1.f)); // too wide
    EXPECT_FALSE(stroker.Paint(c, farOff, kInk, 1.f, 1.f));
    EXPECT_FALSE(stroker.Paint(c, notANumber, kInk, 1.f, 1.f));
    cairo_rotate(c, 0.1);
    // A rotated transform is declined even for a path that is otherwise accepted.
    EXPECT_FALSE(stroker.Paint(c, trace, kInk, 1.f, 1.f)); // turned
  });
  // A declined Paint must leave every pixel transparent, so the caller can stroke the path with
  // Cairo instead.
  for (const int alpha : untouched) {
    ASSERT_EQ(alpha, 0);
  }
}

} // namespace
} // namespace iplug::igraphics
