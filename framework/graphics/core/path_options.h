/*
 * Holds the value options a fill or stroke carries besides its path and pattern. By default a
 * stroke is solid, with butt caps, miter joins and a miter limit of 10, and a fill uses the
 * winding rule. Each struct compares memberwise.
 */
#pragma once

#include <vector>

namespace iplug::igraphics {

enum class LineCap : int { Butt = 0, Round = 1, Square = 2 };
enum class LineJoin : int { Miter = 0, Round = 1, Bevel = 2 };
// Winding fills every area whose crossing count is non-zero; EvenOdd leaves areas crossed an even
// number of times unfilled.
enum class FillRule : int { Winding = 0, EvenOdd = 1 };

struct DashOptions {
  std::vector<float> mLengths; // empty = solid line
  float mOffset = 0.f;

  friend bool operator==(const DashOptions&, const DashOptions&) = default;
};

struct StrokeOptions {
  float mMiterLimit = 10.f;
  LineCap mCapOption = LineCap::Butt;
  LineJoin mJoinOption = LineJoin::Miter;
  DashOptions mDash;
  bool mPreserve = false; // keep the path after stroking

  friend bool operator==(const StrokeOptions&, const StrokeOptions&) = default;
};

struct FillOptions {
  FillRule mFillRule = FillRule::Winding;
  bool mPreserve = false; // keep the path after filling

  friend bool operator==(const FillOptions&, const FillOptions&) = default;
};

using IStrokeOptions = StrokeOptions;
using IFillOptions = FillOptions;

} // namespace iplug::igraphics
