#pragma once

#include "framework/graphics/core/color.h"
#include "framework/graphics/core/path.h"
#include "framework/graphics/raster/straight_paint.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

typedef struct _cairo cairo_t;

namespace iplug::igraphics {

// Strokes long polylines of thin lines (oscilloscope traces: thousands of short segments, a pixel wide) far
// faster than Cairo's stroker, which spends microseconds on every segment and its joins.
//
// Segments are rasterised into coverage masks where overlapping segments unite, as one stroke paints each pixel
// once, and the mask is composited once in the colour, through the context's clip: painted straight into the
// image, with the pixels Cairo would paint, where the clip is whole pixels and the operator OVER. Upright segments
// (within an eighth of a pixel in eight rows of vertical: a trace's strokes from min to max and its steepest
// connectors, dense and overlapping) are sampled at eight points across each pixel row, so that they unite exactly; the
// others are box-filtered across each pixel row (steep ones) or column (shallow ones) and unite by the larger coverage.
// Along its length a segment takes the pixel rows (or columns) whose centres it spans, its start included and its
// end not, so that the segments of a polyline share them out: ends are cut across the main axis, corners are
// filled by the overlap of neighbouring segments, and an upright line thinner than an eighth of a pixel is drawn
// an eighth wide. At one or two pixels of width that is what Cairo's butt caps and miter joins give, within
// antialiasing (a few hundredths of the ink where slanted segments cross others below a pixel wide).
//
// The masks cover the target image in tiles of 16 x 16 pixels and are kept clear between strokes, so that a
// stroke costs what it touches, not what it spans; they are made when the image size changes. UI thread.
class ThinStroker {
public:
  // Shorter paths are left to Cairo: few segments cost little there, and its joins are exact.
  static constexpr std::size_t kMinSegments = 64;
  // Wider lines are left to Cairo too, in device pixels.
  static constexpr float kMaxDeviceWidth = 3.f;

  // Paints the stroke of `path` in `color` times `opacity` and answers true; or answers false, painting
  // nothing, when the path has curves or closed figures, too few segments, the line is too wide, the context's
  // transform is more than a uniform scale and a translation, or its target is not an image.
  bool Paint(cairo_t* context, const Path& path, const Color& color, float thickness, float opacity);

private:
  static constexpr int kTile = 16;

  // Device pixels [left, right) x [top, bottom) that a stroke may paint: its bounds within the clip.
  struct Limits {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
  };

  void Fit(int imageWidth, int imageHeight);
  void Steep(const Limits& limits, float x0, float y0, float x1, float y1, float halfWidth);
  void Shallow(const Limits& limits, float x0, float y0, float x1, float y1, float halfWidth);
  // Notes that pixels [yFrom, yTo] of column x hold coverage.
  void Touch(int x, int yFrom, int yTo) noexcept {
    const int tx = x / kTile;
    const int tyFirst = yFrom / kTile;
    const int tyLast = yTo / kTile;
    std::uint8_t* flag = touched.data() + static_cast<std::size_t>(tyFirst) * static_cast<std::size_t>(tilesAcross) +
                         static_cast<std::size_t>(tx);
    for (int ty = tyFirst; ty <= tyLast; ++ty, flag += tilesAcross) {
      *flag = 1;
    }
    touchedLeft = std::min(touchedLeft, tx);
    touchedRight = std::max(touchedRight, tx);
    touchedTop = std::min(touchedTop, tyFirst);
    touchedBottom = std::max(touchedBottom, tyLast);
  }
  // Paints the touched tiles' coverage in `source` (premultiplied) over the ARGB32 image within `clipBoxes`,
  // clearing the planes behind them.
  void PaintTouched(std::uint32_t source, unsigned char* image, int imageStride, int imageWidth, int imageHeight);
  // Turns the touched tiles into row-major coverage, clearing the column planes behind them.
  void Resolve();
  void ClearRows();
  void ForgetTouched() noexcept;
  // Calls visit(x0, y0), the tile's first pixel, for each touched tile, row after row of tiles; with `forget`
  // each tile's flag is cleared as it is visited.
  template <typename Visit>
  void ForEachTouchedTile(bool forget, Visit&& visit) {
    for (int ty = touchedTop; ty <= touchedBottom; ++ty) {
      for (int tx = touchedLeft; tx <= touchedRight; ++tx) {
        std::uint8_t& flag = touched[static_cast<std::size_t>(ty) * static_cast<std::size_t>(tilesAcross) +
                                     static_cast<std::size_t>(tx)];
        if (!flag) {
          continue;
        }
        if (forget) {
          flag = 0;
        }
        visit(static_cast<std::size_t>(tx) * kTile, static_cast<std::size_t>(ty) * kTile);
      }
    }
  }
  // Writes the tile at (x0, y0) row-major to `out` and clears the column planes behind it.
  void ResolveTile(std::size_t x0, std::size_t y0, std::uint8_t* out, std::size_t outStride);

  int width = 0;  // of the image, in tiles' worth of pixels
  int height = 0; // the same, and the length of a column of the planes
  int tilesAcross = 0;
  int tilesDown = 0;
  // Column-major planes (pixel (x, y) at x * height + y), all clear outside a stroke.
  std::vector<std::uint8_t> subColumns; // upright segments: bit j set when sub-column j of the pixel is covered
  std::vector<std::uint8_t> cover;      // the others: coverage 0..255, and RaiseBand's slack past the end
  std::vector<std::uint8_t> rows;       // the stroke's coverage row after row, for compositing
  int rowStride = 0;
  std::vector<std::uint8_t> touched; // per tile, row after row of tiles
  int touchedLeft = 0;               // the touched tiles' bounds, in tiles; right < left when none
  int touchedTop = 0;
  int touchedRight = -1;
  int touchedBottom = -1;
  std::vector<PixelBox> clipBoxes; // the clip's rectangles, in device pixels
};

} // namespace iplug::igraphics
