#pragma once

#include "controls/displays/scope_view.h"
#include "framework/graphics/core/rect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tes::control {

using iplug::igraphics::Rect;

// Where an oscilloscope's time lines go across a rectangle `width` pixels wide showing `spanSec` seconds: a
// whole number of `timeStepSec` steps apart and at least `minSpacing` pixels apart, the first one step from the
// left edge, the last possibly on the right edge.
struct TimeGridSpacing {
  double stepPx = 0.0;     // pixels between two lines
  double stepSec = 0.0;    // seconds between two lines
  std::uint64_t count = 0; // lines
  double firstX = 0.0;     // of the first line, from the left edge
};

// Nothing (count 0) unless width, span and step are finite and above 0. Lines are at least a pixel apart.
inline TimeGridSpacing LayTimeGrid(double width, double spanSec, double timeStepSec, double minSpacing) noexcept {
  const auto usable = [](double x) { return x > 0.0 && std::isfinite(x); };
  if (!usable(width) || !usable(spanSec) || !usable(timeStepSec)) {
    return {};
  }
  minSpacing = std::isfinite(minSpacing) ? std::max(minSpacing, 1.0) : 1.0;
  const double baseStepPx = width * timeStepSec / spanSec;
  if (!usable(baseStepPx)) {
    return {};
  }
  const double mult = std::ceil(minSpacing / baseStepPx);
  TimeGridSpacing spacing;
  spacing.stepPx = baseStepPx * mult;
  spacing.stepSec = mult * timeStepSec;
  spacing.count = static_cast<std::uint64_t>(std::floor(width / spacing.stepPx)); // stepPx >= minSpacing > 0
  spacing.firstX = width * spacing.stepSec / spanSec;
  return spacing;
}

// Calls line(y, levelDb) for each level line of a level grid drawn in `r` from the edge at `hi` (the top edge
// when fromTop, else the bottom edge) toward `lo`: one line every `stepDb` below the step multiple at or below
// hi, down to lo (exclusive), leaving out lines closer than `minSpacing` to the edge or the previous line. On a
// dB view the levels are spaced evenly in decibels, on a linear view by amplitude as a fraction of hi.
// A step that is not finite and above 0, or that would take more than kMaxLevelSteps steps, draws nothing.
inline constexpr double kMaxLevelSteps = 10000.0;

template <typename Line>
void ForEachLevelLine(const Rect& r, bool dbView, bool fromTop, double lo, double hi, double stepDb, double minSpacing,
                      Line&& line) {
  if (!(stepDb > 0.0) || !std::isfinite(stepDb) || !std::isfinite(lo) || !std::isfinite(hi)) {
    return;
  }
  const double hiDb = ScopeDb(hi);
  const double loDb = ScopeDb(lo);
  const double edgeY = fromTop ? r.T : r.B;
  const double sign = fromTop ? 1.0 : -1.0;
  const double height = r.H();
  const auto yOf = [&](double level) {
    const double fraction = dbView ? (level - hiDb) / (loDb - hiDb) : 1.0 - std::pow(10.0, (level - hiDb) / 20.0);
    return static_cast<float>(edgeY + sign * height * fraction);
  };
  float previousY = static_cast<float>(edgeY);
  const double top = std::floor(hiDb / stepDb) * stepDb;
  if ((top - loDb) / stepDb > kMaxLevelSteps) {
    return;
  }
  // Counted in whole steps, so that rounding cannot stall the loop.
  for (std::uint64_t step = 1;; ++step) {
    const double level = top - static_cast<double>(step) * stepDb;
    if (level <= loDb) {
      return;
    }
    const float y = yOf(level);
    if (std::abs(y - previousY) < minSpacing) {
      continue;
    }
    line(y, level);
    previousY = y;
  }
}

// How a trace puts a value at a height in its rectangle: linear in the value, or in its dB, between the view's
// range edges, clamped to the rectangle. Single precision, as drawn.
class TraceMapping {
public:
  TraceMapping(const Rect& r, const ScopeView& view) noexcept : top(r.T), bottom(r.B), dbScale(view.dbScale) {
    const float yTop = view.inverted ? r.B : r.T;
    const float yBottom = view.inverted ? r.T : r.B;
    const float lo = dbScale ? static_cast<float>(ScopeDb(view.yMin)) : static_cast<float>(view.yMin);
    const float hi = dbScale ? static_cast<float>(ScopeDb(view.yMax)) : static_cast<float>(view.yMax);
    // An empty range (the oscilloscope refuses it; two levels below -120 dB still meet) puts everything at its
    // bottom edge.
    slope = hi != lo && std::isfinite(hi - lo) ? (yTop - yBottom) / (hi - lo) : 0.f;
    offset = yBottom - slope * lo;
  }

  float operator()(double value) const noexcept {
    const float v = static_cast<float>(value);
    const float y = (dbScale ? ScopeDb(v) : v) * slope + offset;
    return std::isnan(y) ? bottom : std::clamp(y, top, bottom);
  }

private:
  float top;
  float bottom;
  bool dbScale;
  float slope = 0.f;
  float offset = 0.f;
};

} // namespace tes::control
