#include "framework/graphics/raster/thin_stroke.h"

#include "framework/graphics/raster/byte_planes.h"
#include "framework/graphics/raster/solid_over.h"
#include "framework/graphics/raster/straight_paint.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace iplug::igraphics {

namespace {

// Sample points across a pixel row for steep segments: the bits of a byte.
constexpr int kSubColumns = 8;
// Paths reaching further from the image's origin, in device pixels, are left to Cairo.
constexpr double kMaxDeviceCoordinate = 1 << 20;

double Channel(int value) noexcept { return std::clamp(value, 0, 255) / 255.0; }

// Bits a to b (0..7, a <= b) of a byte.
std::uint8_t BitsBetween(int a, int b) noexcept { return static_cast<std::uint8_t>((0xffu >> (7 - b)) & (0xffu << a)); }

// floor and ceil to int for values well within int's range (device coordinates here are bounded). Without
// SSE4.1 the library's floorf and ceilf take a long sequence, and they run several times for every segment.
int FloorToInt(float value) noexcept {
  const int truncated = static_cast<int>(value);
  return static_cast<float>(truncated) > value ? truncated - 1 : truncated;
}
int CeilToInt(float value) noexcept {
  const int truncated = static_cast<int>(value);
  return static_cast<float>(truncated) < value ? truncated + 1 : truncated;
}

// static_cast<int>(std::floor(value)) and of std::ceil, the same int for every float, NaN included: the fast
// forms where the value is within int's range, the library's elsewhere.
constexpr float kIntRange = 2147483648.f;
int FloorOfAny(float value) noexcept {
  return value > -kIntRange && value < kIntRange ? FloorToInt(value) : static_cast<int>(std::floor(value));
}
int CeilOfAny(float value) noexcept {
  return value > -kIntRange && value < kIntRange ? CeilToInt(value) : static_cast<int>(std::ceil(value));
}

int RoundUpToTile(int pixels, int tile) noexcept { return (pixels + tile - 1) / tile * tile; }

} // namespace

bool ThinStroker::Paint(cairo_t* context, const Path& path, const Color& color, float thickness, float opacity) {
  std::size_t segments = 0;
  float minX = std::numeric_limits<float>::max(), minY = minX;
  float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
  for (const PathElement& e : path.Elements()) {
    if (e.verb == PathVerb::Arc || e.verb == PathVerb::Close) {
      return false;
    }
    segments += e.verb == PathVerb::LineTo ? 1 : 0;
    if (!std::isfinite(e.x) || !std::isfinite(e.y)) {
      return false;
    }
    minX = std::min(minX, e.x);
    maxX = std::max(maxX, e.x);
    minY = std::min(minY, e.y);
    maxY = std::max(maxY, e.y);
  }
  if (segments < kMinSegments) {
    return false;
  }
  cairo_matrix_t m;
  cairo_get_matrix(context, &m);
  if (m.xy != 0.0 || m.yx != 0.0 || !(m.xx > 0.0) || m.xx != m.yy) {
    return false;
  }
  const float width = thickness * static_cast<float>(m.xx);
  if (!(width > 0.f) || width > kMaxDeviceWidth) {
    return false;
  }
  // Coordinates far outside any window (or not numbers) would overflow the pixel arithmetic.
  const auto inReach = [&](double lowest, double highest, double scale, double offset) {
    return std::abs(lowest * scale + offset) <= kMaxDeviceCoordinate &&
           std::abs(highest * scale + offset) <= kMaxDeviceCoordinate;
  };
  if (!inReach(minX, maxX, m.xx, m.x0) || !inReach(minY, maxY, m.yy, m.y0)) {
    return false;
  }
  cairo_surface_t* target = cairo_get_target(context);
  double offsetX = 0.0, offsetY = 0.0;
  cairo_surface_get_device_offset(target, &offsetX, &offsetY);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE || offsetX != 0.0 || offsetY != 0.0) {
    return false;
  }
  const int imageWidth = cairo_image_surface_get_width(target);
  const int imageHeight = cairo_image_surface_get_height(target);

  // The stroke may paint its device bounds, widened by the band and its antialiasing, within the clip and image.
  double clipL = 0.0, clipT = 0.0, clipR = 0.0, clipB = 0.0;
  cairo_clip_extents(context, &clipL, &clipT, &clipR, &clipB);
  const double reach = width * 0.5 + 1.0;
  const auto bound = [](double value, int high) { return static_cast<int>(std::clamp(value, 0.0, double(high))); };
  const Limits limits{
      bound(std::max(std::floor(minX * m.xx + m.x0 - reach), std::floor(clipL * m.xx + m.x0)), imageWidth),
      bound(std::max(std::floor(minY * m.yy + m.y0 - reach), std::floor(clipT * m.yy + m.y0)), imageHeight),
      bound(std::min(std::ceil(maxX * m.xx + m.x0 + reach), std::ceil(clipR * m.xx + m.x0)), imageWidth),
      bound(std::min(std::ceil(maxY * m.yy + m.y0 + reach), std::ceil(clipB * m.yy + m.y0)), imageHeight)};
  cairo_new_path(context);
  if (limits.right <= limits.left || limits.bottom <= limits.top) {
    return true; // nothing of it is visible
  }

  Fit(imageWidth, imageHeight);
  const auto scale = static_cast<float>(m.xx);
  const auto dx0 = static_cast<float>(m.x0);
  const auto dy0 = static_cast<float>(m.y0);
  const float halfWidth = width * 0.5f;
  bool hasPoint = false;
  float px = 0.f, py = 0.f;
  for (const PathElement& e : path.Elements()) {
    const float x = e.x * scale + dx0;
    const float y = e.y * scale + dy0;
    if (e.verb == PathVerb::LineTo && hasPoint) {
      // A segment of no length paints nothing, as with butt caps.
      if (std::abs(y - py) >= std::abs(x - px) && y != py) {
        Steep(limits, px, py, x, y, halfWidth);
      } else if (x != px) {
        Shallow(limits, px, py, x, y, halfWidth);
      }
    }
    px = x;
    py = y;
    hasPoint = true;
  }
  if (touchedRight < touchedLeft) {
    return true;
  }
  const std::uint32_t source = SolidSourcePixel(color, opacity);
  if (StraightTarget(context, clipBoxes) != nullptr) {
    // Straight into the image, tile by tile: what Cairo would paint through the whole mask, without the mask.
    cairo_surface_flush(target);
    PaintTouched(source, cairo_image_surface_get_data(target), cairo_image_surface_get_stride(target), imageWidth,
                 imageHeight);
    cairo_surface_mark_dirty(target);
    return true;
  }
  Resolve();

  const int left = touchedLeft * kTile;
  const int top = touchedTop * kTile;
  const int right = std::min((touchedRight + 1) * kTile, imageWidth);
  const int bottom = std::min((touchedBottom + 1) * kTile, imageHeight);
  cairo_surface_t* mask = cairo_image_surface_create_for_data(
      rows.data() + static_cast<std::size_t>(top) * static_cast<std::size_t>(rowStride) +
          static_cast<std::size_t>(left),
      CAIRO_FORMAT_A8, right - left, bottom - top, rowStride);
  cairo_save(context);
  cairo_identity_matrix(context);
  cairo_set_source_rgba(context, Channel(color.R), Channel(color.G), Channel(color.B), Channel(color.A) * opacity);
  cairo_mask_surface(context, mask, left, top);
  cairo_restore(context);
  cairo_surface_destroy(mask);
  ClearRows();
  return true;
}

void ThinStroker::PaintTouched(std::uint32_t source, unsigned char* image, int imageStride, int imageWidth,
                               int imageHeight) {
  alignas(16) std::uint8_t tileRows[kTile * kTile];
  ForEachTouchedTile(true, [&](std::size_t tileX, std::size_t tileY) {
    ResolveTile(tileX, tileY, tileRows, kTile);
    const auto x0 = static_cast<int>(tileX);
    const auto y0 = static_cast<int>(tileY);
    for (const PixelBox& clip : clipBoxes) {
      const int left = std::max({x0, clip.left, 0});
      const int right = std::min({x0 + kTile, clip.right, imageWidth});
      const int top = std::max({y0, clip.top, 0});
      const int bottom = std::min({y0 + kTile, clip.bottom, imageHeight});
      for (int y = top; left < right && y < bottom; ++y) {
        auto* pixels = reinterpret_cast<std::uint32_t*>(image + static_cast<std::ptrdiff_t>(y) * imageStride) + left;
        PaintSolidOver(source, tileRows + static_cast<std::ptrdiff_t>(y - y0) * kTile + (left - x0), pixels,
                       static_cast<std::size_t>(right - left));
      }
    }
  });
  ForgetTouched();
}

void ThinStroker::Fit(int imageWidth, int imageHeight) {
  const int tiledWidth = RoundUpToTile(std::max(imageWidth, 1), kTile);
  const int tiledHeight = RoundUpToTile(std::max(imageHeight, 1), kTile);
  if (tiledWidth == width && tiledHeight == height) {
    return;
  }
  width = tiledWidth;
  height = tiledHeight;
  tilesAcross = width / kTile;
  tilesDown = height / kTile;
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  subColumns.assign(pixels, 0);
  cover.assign(pixels + kBandSlack, 0);
  rowStride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, width);
  rows.assign(static_cast<std::size_t>(rowStride) * static_cast<std::size_t>(height), 0);
  touched.assign(static_cast<std::size_t>(tilesAcross) * static_cast<std::size_t>(tilesDown), 0);
  ForgetTouched();
}

void ThinStroker::ResolveTile(std::size_t x0, std::size_t y0, std::uint8_t* out, std::size_t outStride) {
  static_assert(kTile == 16, "a tile is resolved as one block of 16 x 16 bytes");
  const auto columnLength = static_cast<std::size_t>(height);
  ResolveBlock16(cover.data() + x0 * columnLength + y0, subColumns.data() + x0 * columnLength + y0, columnLength, out,
                 outStride);
}

void ThinStroker::Resolve() {
  const auto stride = static_cast<std::size_t>(rowStride);
  ForEachTouchedTile(
      false, [&](std::size_t x0, std::size_t y0) { ResolveTile(x0, y0, rows.data() + y0 * stride + x0, stride); });
}

void ThinStroker::ClearRows() {
  const auto stride = static_cast<std::size_t>(rowStride);
  ForEachTouchedTile(true, [&](std::size_t x0, std::size_t y0) {
    std::uint8_t* tile = rows.data() + y0 * stride + x0;
    for (std::size_t y = 0; y < kTile; ++y) {
      std::memset(tile + y * stride, 0, kTile);
    }
  });
}

void ThinStroker::ForgetTouched() noexcept {
  touchedLeft = touchedTop = std::numeric_limits<int>::max();
  touchedRight = touchedBottom = -1;
}

void ThinStroker::Steep(const Limits& limits, float x0, float y0, float x1, float y1, float halfWidth) {
  // Rows m whose centre m + 0.5 lies in [lo, hi).
  const float lo = std::min(y0, y1);
  const float hi = std::max(y0, y1);
  const int first = std::max(limits.top, CeilToInt(lo - 0.5f));
  const int last = std::min(limits.bottom - 1, CeilToInt(hi - 0.5f) - 1);
  if (first > last) {
    return;
  }
  const float dx = x1 - x0;
  const float dy = y1 - y0;
  const float slope = dx / dy;
  const float half = halfWidth * std::sqrt(dx * dx + dy * dy) / std::abs(dy); // across a row
  const float centreAtZero = x0 + (0.5f - y0) * slope; // the band's centre crosses row m at this + m x slope
  const auto columnLength = static_cast<std::size_t>(height);
  // Sub-columns k (centred at (k + 0.5) / 8) lie within the band centred at c when (c - half) x 8 - 0.5 <= k <=
  // (c + half) x 8 - 0.5; along the segment c moves by `slope` a row, so both ends move by 8 x slope a row.
  const float step = kSubColumns * slope;
  if (std::abs(step) <= 1.f / 8.f) {
    // Upright: a trace's strokes from min to max, and its steepest connectors. The sub-columns stay put for
    // eight rows or more at a time, and are set a run of rows at once.
    const float startFirst = (centreAtZero - half) * kSubColumns - 0.5f; // at row 0
    const float startLast = (centreAtZero + half) * kSubColumns - 0.5f;
    const int lowestSub = limits.left * kSubColumns;
    const int highestSub = limits.right * kSubColumns - 1;
    int leftmost = std::numeric_limits<int>::max();
    int rightmost = -1;
    for (int row = first; row <= last;) {
      const float atFirst = startFirst + static_cast<float>(row) * step;
      const float atLast = startLast + static_cast<float>(row) * step;
      int kFirst = CeilToInt(atFirst);
      int kLast = FloorToInt(atLast);
      // The next row at which either end moves on (all of them when upright).
      int next = last + 1;
      if (step > 0.f) {
        next = std::min({next, FloorOfAny((static_cast<float>(kFirst) - startFirst) / step) + 1,
                         CeilOfAny((static_cast<float>(kLast + 1) - startLast) / step)});
      } else if (step < 0.f) {
        next = std::min({next, CeilOfAny((static_cast<float>(kFirst - 1) - startFirst) / step),
                         FloorOfAny((static_cast<float>(kLast) - startLast) / step) + 1});
      }
      next = std::max(next, row + 1);
      if (kFirst > kLast) { // thinner than a sub-column: the nearest one
        kFirst = kLast = static_cast<int>(std::lround((atFirst + atLast) * 0.5f));
      }
      kFirst = std::max(kFirst, lowestSub);
      kLast = std::min(kLast, highestSub);
      for (int x = kFirst / kSubColumns; kFirst <= kLast && x <= kLast / kSubColumns; ++x) {
        const int base = x * kSubColumns;
        const std::uint8_t bits = BitsBetween(std::max(kFirst - base, 0), std::min(kLast - base, kSubColumns - 1));
        OrRun(subColumns.data() + static_cast<std::size_t>(x) * columnLength + static_cast<std::size_t>(row),
              static_cast<std::size_t>(next - row), bits);
      }
      if (kFirst <= kLast) {
        leftmost = std::min(leftmost, kFirst / kSubColumns);
        rightmost = std::max(rightmost, kLast / kSubColumns);
      }
      row = next;
    }
    // The tiles of the columns the segment crossed, over all its rows: some may stay empty, which costs little.
    for (int x = leftmost; x <= rightmost; x = (x / kTile + 1) * kTile) {
      Touch(x, first, last);
    }
    return;
  }
  // Slanted: box-filtered across each row, column by column, where a run of rows is contiguous in the mask.
  const float reach = half + 0.5f;
  const float peak = std::min(1.f, 2.f * half);
  const float bFirst = centreAtZero + static_cast<float>(first) * slope;
  const float bLast = centreAtZero + static_cast<float>(last) * slope;
  const int xFirst = std::max(limits.left, FloorToInt(std::min(bFirst, bLast) - reach));
  const int xLast = std::min(limits.right - 1, FloorToInt(std::max(bFirst, bLast) + reach));
  std::uint8_t* const columns = cover.data();
  if (last - first < 16) {
    // A short segment (most of a dense trace's connectors): its rows take one vector step in every column, so
    // the rows each column reaches are not worth finding; rows out of reach are raised by 0.
    for (int x = xFirst; x <= xLast; ++x) {
      RaiseBand(columns + static_cast<std::size_t>(x) * columnLength, first, last, static_cast<float>(x) + 0.5f,
                centreAtZero, slope, reach, peak);
    }
    for (int x = xFirst; x <= xLast; x = (x / kTile + 1) * kTile) {
      Touch(x, first, last);
    }
    return;
  }
  const float inverseSlope = 1.f / slope;
  for (int x = xFirst; x <= xLast; ++x) {
    const float pixelCentre = static_cast<float>(x) + 0.5f;
    // Rows whose band reaches this column's centre, and two more each way: the reciprocal's rounding moves them
    // by less than one, and rows beyond them lie more than the reach away (|slope| > 1 / 64 here), painting 0.
    const float m0 = (pixelCentre - reach - centreAtZero) * inverseSlope;
    const float m1 = (pixelCentre + reach - centreAtZero) * inverseSlope;
    const int from = std::max(first, FloorToInt(std::min(m0, m1)) - 2);
    const int to = std::min(last, CeilToInt(std::max(m0, m1)) + 2);
    if (from <= to) {
      RaiseBand(columns + static_cast<std::size_t>(x) * columnLength, from, to, pixelCentre, centreAtZero, slope, reach,
                peak);
      Touch(x, from, to);
    }
  }
}

void ThinStroker::Shallow(const Limits& limits, float x0, float y0, float x1, float y1, float halfWidth) {
  // Columns m whose centre m + 0.5 lies in [lo, hi): none for many of a dense trace's short connectors.
  const float lo = std::min(x0, x1);
  const float hi = std::max(x0, x1);
  const int first = std::max(limits.left, CeilToInt(lo - 0.5f));
  const int last = std::min(limits.right - 1, CeilToInt(hi - 0.5f) - 1);
  if (first > last) {
    return;
  }
  const float dx = x1 - x0;
  const float dy = y1 - y0;
  const float slope = dy / dx;
  const float half = halfWidth * std::sqrt(dx * dx + dy * dy) / std::abs(dx); // across a column
  const float reach = half + 0.5f;
  const float peak = std::min(1.f, 2.f * half);
  const float centreAtZero = y0 + (0.5f - x0) * slope;
  const auto columnLength = static_cast<std::size_t>(height);
  for (int x = first; x <= last; ++x) {
    const float centre = centreAtZero + static_cast<float>(x) * slope;
    const int yFirst = std::max(limits.top, FloorToInt(centre - reach));
    const int yLast = std::min(limits.bottom - 1, FloorToInt(centre + reach));
    if (yFirst > yLast) {
      continue;
    }
    // Down the column the band is level: the centre of pixel y lies y + 0.5 from the band's, which RaiseBand
    // gives as a band through 0.5 rising by 1 a line, crossing the pixel at `centre`.
    RaiseBand(cover.data() + static_cast<std::size_t>(x) * columnLength, yFirst, yLast, centre, 0.5f, 1.f, reach, peak);
    Touch(x, yFirst, yLast);
  }
}

} // namespace iplug::igraphics
