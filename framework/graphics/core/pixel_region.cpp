/*
 * Implements the pixel-rectangle arithmetic and the region's merging. Add folds the new rectangle
 * into every stored rectangle worth merging, repeating until a pass merges nothing, and then
 * appends the result. Once the region holds more than twelve rectangles, they collapse into their
 * union. Empty rectangles are never stored.
 */
#include "framework/graphics/core/pixel_region.h"

#include <algorithm>

namespace iplug::igraphics {
namespace {

constexpr std::size_t kMaxRects = 12;

// Merging pays when the merged rectangle covers little more than the two apart: every rectangle costs a clip
// edge and a request of its own.
bool WorthMerging(const PixelRect& a, const PixelRect& b) noexcept {
  if (a.Intersects(b))
    return true;
  constexpr long kSlackPixels = 4096;
  // Example: 10 x 10 at (0, 0) and 10 x 10 at (20, 0) unite to 30 x 10 = 300, which is no more
  // than 100 + 100 + 4096, so they merge.
  return a.United(b).Area() <= a.Area() + b.Area() + kSlackPixels;
}

} // namespace

bool PixelRect::Intersects(const PixelRect& other) const noexcept {
  // Rectangles that share only an edge do not intersect, because Right and Bottom are exclusive.
  return !IsEmpty() && !other.IsEmpty() && x < other.Right() && other.x < Right() && y < other.Bottom() &&
         other.y < Bottom();
}

bool PixelRect::Contains(const PixelRect& other) const noexcept {
  return other.IsEmpty() ||
         (!IsEmpty() && x <= other.x && y <= other.y && other.Right() <= Right() && other.Bottom() <= Bottom());
}

PixelRect PixelRect::United(const PixelRect& other) const noexcept {
  if (other.IsEmpty())
    return *this;
  if (IsEmpty())
    return other;
  const int left = std::min(x, other.x);
  const int top = std::min(y, other.y);
  return {left, top, std::max(Right(), other.Right()) - left, std::max(Bottom(), other.Bottom()) - top};
}

PixelRect PixelRect::Clipped(const PixelRect& bounds) const noexcept {
  const int left = std::max(x, bounds.x);
  const int top = std::max(y, bounds.y);
  const int right = std::min(Right(), bounds.Right());
  const int bottom = std::min(Bottom(), bounds.Bottom());
  // Disjoint or merely touching rectangles give an empty result.
  if (right <= left || bottom <= top)
    return {};
  return {left, top, right - left, bottom - top};
}

void PixelRegion::Add(const PixelRect& rect) {
  if (rect.IsEmpty() || Holds(rect))
    return;
  PixelRect merged = rect;
  // A merge can make the rectangle reach others: repeat until none is worth merging any more.
  for (bool grew = true; grew;) {
    grew = false;
    // After an erase, i stays put, so the element that slid into slot i is tested next.
    for (std::size_t i = 0; i < mRects.size();) {
      if (WorthMerging(merged, mRects[i])) {
        merged = merged.United(mRects[i]);
        mRects.erase(mRects.begin() + static_cast<std::ptrdiff_t>(i));
        grew = true;
      } else {
        ++i;
      }
    }
  }
  mRects.push_back(merged);
  // Collapsing keeps the count bounded, at the cost of repainting everything that lies between the
  // rectangles.
  if (mRects.size() > kMaxRects) {
    PixelRect all;
    for (const PixelRect& each : mRects)
      all = all.United(each);
    mRects.assign(1, all);
  }
}

bool PixelRegion::Holds(const PixelRect& rect) const noexcept {
  if (rect.IsEmpty())
    return true;
  return std::any_of(mRects.begin(), mRects.end(), [&](const PixelRect& each) { return each.Contains(rect); });
}

bool PixelRegion::Intersects(const PixelRect& rect) const noexcept {
  return std::any_of(mRects.begin(), mRects.end(), [&](const PixelRect& each) { return each.Intersects(rect); });
}

long PixelRegion::Area() const noexcept {
  long area = 0;
  for (const PixelRect& each : mRects)
    area += each.Area();
  return area;
}

} // namespace iplug::igraphics
