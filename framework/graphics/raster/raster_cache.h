#pragma once

#include "framework/graphics/core/path.h"
#include "framework/graphics/core/path_options.h"
#include "framework/graphics/core/pattern.h"
#include "framework/graphics/raster/straight_paint.h"

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_matrix cairo_matrix_t; // NOLINT(bugprone-reserved-identifier): Cairo's own tag

namespace iplug::igraphics {

// One fill or stroke as a Cairo target is asked to paint it.
struct ShapeDrawing {
  const Path* path = nullptr;
  const Pattern* pattern = nullptr;
  float opacity = 1.f;
  bool stroke = false;
  float thickness = 0.f;                        // strokes
  const StrokeOptions* strokeOptions = nullptr; // strokes
  FillRule fillRule = FillRule::Winding;        // fills
};

// Controls repaint the same arcs, rings and gradients every frame, and Cairo's stroker and gradient
// evaluation are the costly part of a frame. A Cairo target therefore keeps shapes it is asked to paint a
// second time, rendered once into a small image in device pixels, and afterwards paints that image.
// Exact up to rounding: the image is rendered on the same pixel grid it is painted back onto. Shapes that
// change every frame (meter bars, scope traces) are never kept: only a repeat is. A shape seen the first time
// goes through an image too, one not kept, so that its pixels do not change by that rounding when it is
// painted again from the cache: a partial repaint then leaves exactly the picture a whole one paints.
class RasterCache {
public:
  RasterCache() = default;
  ~RasterCache();
  RasterCache(const RasterCache&) = delete;
  RasterCache& operator=(const RasterCache&) = delete;

  // Paints `shape` onto `context` from the cache and answers true, or answers false (the caller paints it)
  // when it is not kept yet or cannot be. `render` paints the shape onto a context it is given.
  bool Paint(cairo_t* context, const ShapeDrawing& shape, const std::function<void(cairo_t*)>& render);
  void Clear();
  std::size_t Size() const noexcept { return mEntries.size(); }

private:
  // Pixels [left, right) of row y of a kept image that may hold ink; the rest of it is clear. Their copy
  // starts at `packed` in the entry's packed pixels.
  struct InkRun {
    int y = 0;
    int left = 0;
    int right = 0;
    std::size_t packed = 0;
  };

  // A kept image's ink runs, and their pixels side by side: a thin shape (a frame, a grid line) touches a cache
  // line of its large image per row, and reading those cost more than painting the few pixels on them.
  struct Ink {
    std::vector<InkRun> runs;
    std::vector<std::uint32_t> pixels;
  };

  struct Entry {
    Path path;
    Pattern pattern;
    float opacity = 1.f;
    bool stroke = false;
    float thickness = 0.f;
    StrokeOptions strokeOptions;
    FillRule fillRule = FillRule::Winding;
    std::array<double, 6> transform{};
    std::array<int, 4> deviceBox{}; // x, y, width, height
    cairo_surface_t* image = nullptr;
    std::uint64_t lastUse = 0;
    Ink ink;

    bool Matches(const ShapeDrawing& shape, const std::array<double, 6>& otherTransform) const;
  };

  void EvictUntilWithinBudget(std::int64_t incomingPixels);
  // Renders onto `image`, new and of the box's size, with the device box's corner at its origin.
  static void RenderInto(cairo_surface_t* image, const cairo_matrix_t& ctm, const std::array<int, 4>& box,
                         const std::function<void(cairo_t*)>& render);
  // Paints `image` with its corner at the box's; only `ink` of it, from its packed pixels, when given (null: all
  // of the image).
  void PaintImage(cairo_t* context, cairo_surface_t* image, const std::array<int, 4>& box, const Ink* ink);
  static Ink FindInk(cairo_surface_t* image);

  std::unordered_map<std::uint64_t, Entry> mEntries;
  std::unordered_map<std::uint64_t, std::uint64_t> mSeenOnce; // shape hash -> last use
  std::int64_t mPixels = 0;
  std::uint64_t mUseCounter = 0;
  std::vector<PixelBox> mClip; // of the context an image is painted onto
};

} // namespace iplug::igraphics
