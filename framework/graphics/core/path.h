#pragma once

#include "framework/graphics/core/rect.h"

#include <algorithm>
#include <vector>

namespace iplug::igraphics {

// Point at `degrees` on a circle in the layer's angle convention: 0 points straight up, angles grow
// clockwise on screen (y down).
struct PointF {
  float x = 0.f;
  float y = 0.f;
};
PointF PointOnCircle(float cx, float cy, float r, float degrees) noexcept;

enum class PathVerb : int { MoveTo, LineTo, Arc, Close };

// One step of a path. Arcs keep the layer's convention (degrees, 0 up, clockwise); renderers convert.
struct PathElement {
  PathVerb verb = PathVerb::MoveTo;
  float x = 0.f; // point, or arc centre
  float y = 0.f;
  float radius = 0.f;
  float startDegrees = 0.f;
  float endDegrees = 0.f;
  bool clockwise = true;
  bool newSubPath = false; // arc starts its own sub-path instead of joining the current point with a line

  friend bool operator==(const PathElement&, const PathElement&) = default;
};

// A list of sub-paths in unscaled points, independent of any renderer.
class Path {
public:
  // Keeps the storage, so a path rebuilt every frame appends without allocating.
  void Clear() noexcept {
    mElements.clear();
    mPointBox = {};
    mHasArcs = false;
  }
  bool IsEmpty() const noexcept { return mElements.empty(); }
  const std::vector<PathElement>& Elements() const noexcept { return mElements; }

  void MoveTo(float x, float y) {
    AddPoint(x, y);
    mElements.push_back({PathVerb::MoveTo, x, y});
  }
  void LineTo(float x, float y) {
    if (mElements.empty()) {
      MoveTo(x, y); // a line needs a start: without one it only sets the current point
      return;
    }
    AddPoint(x, y);
    mElements.push_back({PathVerb::LineTo, x, y});
  }
  // Sweeps from a1 to a2 in the given direction; joins an existing current point with a line.
  // Equal angles add nothing.
  void Arc(float cx, float cy, float r, float a1, float a2, bool clockwise = true);
  void Close();

  void Circle(float cx, float cy, float r);
  void RadialLine(float cx, float cy, float degrees, float rMin, float rMax);
  void AddRect(const Rect& r);
  void AddRoundRect(const Rect& r, float radius);

  // Smallest rectangle holding every point of the path (arcs included); all zero for an empty path.
  Rect Bounds() const;
  bool HasArcs() const noexcept { return mHasArcs; }

  friend bool operator==(const Path& a, const Path& b) { return a.mElements == b.mElements; }

private:
  // Grows the box of the points added so far, in order, as Bounds() would from the elements.
  void AddPoint(float x, float y) noexcept {
    mPointBox = mElements.empty() ? Rect{x, y, x, y}
                                  : Rect{std::min(mPointBox.L, x), std::min(mPointBox.T, y), std::max(mPointBox.R, x),
                                         std::max(mPointBox.B, y)};
  }
  void AddArc(const PathElement& arc) {
    mHasArcs = true;
    mElements.push_back(arc);
  }

  std::vector<PathElement> mElements;
  // Kept as points are appended, so that long polylines (traces) are not walked again for their bounds.
  Rect mPointBox;
  bool mHasArcs = false;
};

} // namespace iplug::igraphics
