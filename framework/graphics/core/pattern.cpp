/*
 * Builds gradient patterns. Both factories replace an empty stop list with one transparent stop,
 * so GetColor's front() always has an element to read.
 */
#include "framework/graphics/core/pattern.h"

namespace iplug::igraphics {
namespace {

// A gradient without stops paints nothing rather than leaving the pattern without a colour.
std::vector<ColorStop> StopsOrTransparent(const std::vector<ColorStop>& stops) {
  if (stops.empty())
    return {ColorStop{kColorTransparent, 0.f}};
  return stops;
}

} // namespace

Pattern MakeRadialGradient(float cx, float cy, float r, const std::vector<ColorStop>& stops) {
  Pattern pattern;
  pattern.mType = PatternType::Radial;
  pattern.mStops = StopsOrTransparent(stops);
  pattern.mX1 = cx;
  pattern.mY1 = cy;
  // Both end points sit on the centre, so a radial gradient's extent comes from mRadius alone.
  pattern.mX2 = cx;
  pattern.mY2 = cy;
  pattern.mRadius = r;
  return pattern;
}

Pattern MakeLinearGradient(const Rect& bounds, const std::vector<ColorStop>& stops) {
  Pattern pattern;
  pattern.mType = PatternType::Linear;
  pattern.mStops = StopsOrTransparent(stops);
  pattern.mX1 = bounds.L;
  // Both ends sit at mid-height, so the gradient runs horizontally: bounds (10, 0, 110, 40) give
  // (10, 20) to (110, 20).
  pattern.mY1 = bounds.MH();
  pattern.mX2 = bounds.R;
  pattern.mY2 = bounds.MH();
  return pattern;
}

} // namespace iplug::igraphics
