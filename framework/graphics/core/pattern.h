#pragma once

#include "framework/graphics/core/color.h"
#include "framework/graphics/core/rect.h"

#include <vector>

namespace iplug::igraphics {

enum class PatternType : int { Solid = 0, Linear = 1, Radial = 2 };
enum class PatternExtend : int { None = 0, Pad = 1, Reflect = 2, Repeat = 3 };

struct ColorStop {
  Color mColor;
  float mOffset = 0.f; // 0..1 along the gradient

  friend bool operator==(const ColorStop&, const ColorStop&) = default;
};

// What a fill or stroke paints with. Geometry is in unscaled points:
// linear: offset 0 at (mX1, mY1), offset 1 at (mX2, mY2); radial: offset 0 at (mX1, mY1), 1 at radius mRadius.
struct Pattern {
  PatternType mType = PatternType::Solid;
  PatternExtend mExtend = PatternExtend::Pad;
  std::vector<ColorStop> mStops{ColorStop{kColorBlack, 0.f}};
  float mX1 = 0.f;
  float mY1 = 0.f;
  float mX2 = 0.f;
  float mY2 = 0.f;
  float mRadius = 0.f;

  Pattern() = default;
  Pattern(const Color& color) : mStops{ColorStop{color, 0.f}} {} // NOLINT: a colour is a solid pattern

  // The colour a solid pattern paints with (the first stop of a gradient).
  const Color& GetColor() const noexcept { return mStops.front().mColor; }

  friend bool operator==(const Pattern&, const Pattern&) = default;
};

using IPattern = Pattern;

// Offset 0 at the centre, offset 1 at radius r, the last colour beyond.
Pattern MakeRadialGradient(float cx, float cy, float r, const std::vector<ColorStop>& stops);

// Horizontal across the rectangle: offset 0 at the middle of its left edge, 1 at the middle of its right edge.
Pattern MakeLinearGradient(const Rect& bounds, const std::vector<ColorStop>& stops);

} // namespace iplug::igraphics
