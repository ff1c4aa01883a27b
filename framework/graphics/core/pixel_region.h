#pragma once

#include <vector>

namespace iplug::igraphics {

// A rectangle of device pixels: columns x .. x + w - 1, rows y .. y + h - 1.
struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;

  bool IsEmpty() const noexcept { return w <= 0 || h <= 0; }
  long Area() const noexcept { return IsEmpty() ? 0L : static_cast<long>(w) * h; }
  int Right() const noexcept { return x + w; }
  int Bottom() const noexcept { return y + h; }
  bool Intersects(const PixelRect& other) const noexcept;
  bool Contains(const PixelRect& other) const noexcept;
  // Smallest rectangle holding both; an empty operand does not count.
  PixelRect United(const PixelRect& other) const noexcept;
  // The part inside `bounds`, empty when none.
  PixelRect Clipped(const PixelRect& bounds) const noexcept;

  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The parts of a window to repaint and send: a few rectangles that do not overlap much. Rectangles that
// overlap, or lie so close that one would cost little more than two, are merged, and so are all of them
// once there are too many, so that clipping and sending stay cheap.
class PixelRegion {
public:
  void Add(const PixelRect& rect);
  void Clear() noexcept { mRects.clear(); }
  bool IsEmpty() const noexcept { return mRects.empty(); }
  const std::vector<PixelRect>& Rects() const noexcept { return mRects; }
  // True when one of the rectangles holds all of `rect` (an empty one is always held).
  bool Holds(const PixelRect& rect) const noexcept;
  bool Intersects(const PixelRect& rect) const noexcept;
  long Area() const noexcept;

private:
  std::vector<PixelRect> mRects;
};

} // namespace iplug::igraphics
