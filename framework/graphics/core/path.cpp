/*
 * Builds paths and measures them. Points from MoveTo and LineTo grow a running box as they are
 * appended, so Bounds returns that box at once until an arc is added. After that, Bounds walks
 * every element, adding each arc's end points and the up, right, down and left extremes its sweep
 * passes.
 */
#include "framework/graphics/core/path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace iplug::igraphics {

PointF PointOnCircle(float cx, float cy, float r, float degrees) noexcept {
  // Sine for x and minus cosine for y put 0 degrees straight up and 90 to the right, since y grows
  // down: r 10 at 90 degrees gives (cx + 10, cy).
  const double radians = degrees * std::numbers::pi / 180.0;
  return {static_cast<float>(cx + r * std::sin(radians)), static_cast<float>(cy - r * std::cos(radians))};
}

void Path::Arc(float cx, float cy, float r, float a1, float a2, bool clockwise) {
  if (a1 == a2)
    return;
  AddArc({PathVerb::Arc, cx, cy, r, a1, a2, clockwise, false});
}

void Path::Close() {
  if (!mElements.empty())
    mElements.push_back({PathVerb::Close});
}

// The full turn is flagged as a new sub-path, so the circle is never joined to an earlier current
// point by a line.
void Path::Circle(float cx, float cy, float r) {
  AddArc({PathVerb::Arc, cx, cy, r, 0.f, 360.f, true, true});
  Close();
}

void Path::RadialLine(float cx, float cy, float degrees, float rMin, float rMax) {
  const PointF inner = PointOnCircle(cx, cy, rMin, degrees);
  const PointF outer = PointOnCircle(cx, cy, rMax, degrees);
  MoveTo(inner.x, inner.y);
  LineTo(outer.x, outer.y);
}

void Path::AddRect(const Rect& r) {
  MoveTo(r.L, r.T);
  LineTo(r.R, r.T);
  LineTo(r.R, r.B);
  LineTo(r.L, r.B);
  Close();
}

void Path::AddRoundRect(const Rect& r, float radius) {
  // Capping at half the shorter side keeps the corner arcs from overlapping: a 20 x 10 rectangle
  // asked for radius 8 gets radius 5.
  const float maxRadius = 0.5f * std::min(std::fabs(r.W()), std::fabs(r.H()));
  radius = std::clamp(radius, 0.f, maxRadius);
  if (radius <= 0.f) {
    AddRect(r);
    return;
  }
  // The first corner starts its own sub-path and runs from 270 (left) to 360 (up); each later Arc
  // joins the previous corner's end with a straight edge.
  AddArc({PathVerb::Arc, r.L + radius, r.T + radius, radius, 270.f, 360.f, true, true});
  Arc(r.R - radius, r.T + radius, radius, 0.f, 90.f);
  Arc(r.R - radius, r.B - radius, radius, 90.f, 180.f);
  Arc(r.L + radius, r.B - radius, radius, 180.f, 270.f);
  Close();
}

namespace {

// Sweep in degrees, measured in the arc's own direction, as the renderer draws it.
float SweepDegrees(const PathElement& arc) noexcept {
  // Example: counterclockwise from 90 to 0 gives 90; clockwise from 350 to 10 gives -340, lifted
  // by 360 to 20.
  float sweep = arc.clockwise ? arc.endDegrees - arc.startDegrees : arc.startDegrees - arc.endDegrees;
  if (sweep < 0.f)
    sweep += 360.f * std::ceil(-sweep / 360.f);
  return sweep;
}

} // namespace

Rect Path::Bounds() const {
  if (!mHasArcs)
    return mPointBox;
  bool any = false;
  Rect box;
  const auto add = [&](float x, float y) {
    if (!any) {
      box = {x, y, x, y};
      any = true;
      return;
    }
    box = {std::min(box.L, x), std::min(box.T, y), std::max(box.R, x), std::max(box.B, y)};
  };
  for (const PathElement& e : mElements) {
    switch (e.verb) {
    case PathVerb::MoveTo:
    case PathVerb::LineTo:
      add(e.x, e.y);
      break;
    case PathVerb::Arc: {
      // The end points, plus every straight up/right/down/left point the sweep passes.
      const float sweep = SweepDegrees(e);
      const PointF start = PointOnCircle(e.x, e.y, e.radius, e.startDegrees);
      const PointF end = PointOnCircle(e.x, e.y, e.radius, e.endDegrees);
      add(start.x, start.y);
      add(end.x, end.y);
      static constexpr float kCardinalX[] = {0.f, 1.f, 0.f, -1.f};
      static constexpr float kCardinalY[] = {-1.f, 0.f, 1.f, 0.f};
      for (int k = 0; k < 4; ++k) {
        // Angle from the arc's start to cardinal k, measured in the arc's direction and wrapped
        // into 0..360: a clockwise arc from 0 to 90 takes k 0 and 1, the top and right points.
        const float fromStart = e.clockwise ? 90.f * k - e.startDegrees : e.startDegrees - 90.f * k;
        if (sweep >= 360.f || std::fmod(std::fmod(fromStart, 360.f) + 360.f, 360.f) <= sweep)
          add(e.x + e.radius * kCardinalX[k], e.y + e.radius * kCardinalY[k]);
      }
      break;
    }
    case PathVerb::Close:
      break;
    }
  }
  return box;
}

} // namespace iplug::igraphics
