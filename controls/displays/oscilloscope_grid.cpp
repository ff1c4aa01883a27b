/*
 * Draws an oscilloscope's grid layer: time lines laid out by LayTimeGrid across the buffer's span,
 * decibel level lines placed by ForEachLevelLine, a centre or band-middle line, and the frame.
 * Draw splits the rectangle into halves or per-channel bands and calls DrawLevelGrid on each with
 * the edge it counts from; every line found comes back through LevelLine, which draws it with its
 * label. Colours, spacings and label text come from ApplyStyle, which the oscilloscope calls when
 * the grid is added and on every re-theme.
 */
#include "controls/displays/oscilloscope_grid.h"

#include "controls/displays/oscilloscope.h"
#include "controls/displays/scope_grid_lines.h"
#include "framework/graphics/igraphics.h"

#include <cmath>
#include <cstdio>

namespace tes::control {

template <std::size_t N>
void OscilloscopeGrid<N>::SetTimeStep(double seconds) noexcept {
  // The positive test also refuses NaN, and a refused value keeps the previous step.
  if (seconds > 0.0 && std::isfinite(seconds)) {
    timeStepSec = seconds;
  }
}

template <std::size_t N>
void OscilloscopeGrid<N>::SetLevelStep(double db) noexcept {
  if (db > 0.0 && std::isfinite(db)) {
    levelStepDb = db;
  }
}

template <std::size_t N>
void OscilloscopeGrid<N>::ApplyStyle(const ControlStyle& style) {
  // Time lines stay at least three value-text heights apart and level lines at least one: the
  // scope style's 14 point value text gives 42 and 14 pixels.
  minLineSpacing = 3.f * style.valueText.mSize;
  labelSpacing = style.valueText.mSize;
  lineColor = style.colors[PaletteRole::kGrid];
  centerColor = style.colors[PaletteRole::kOutline];
  bandColor = style.colors[PaletteRole::kFrame];
  labelText = style.valueText;
}

template <std::size_t N>
void OscilloscopeGrid<N>::Draw(iplug::igraphics::IControl& /*scopeControl*/, const Rect& b, const ScopeView& view) {
  // Draws through the scope given at construction rather than the control passed in; without a
  // graphics context nothing is drawn.
  IGraphics* g = scope->GetUI();
  if (g == nullptr) {
    return;
  }
  DrawTimeGrid(b);
  // Linear halves count outward from 0 at the centre to each edge's magnitude, so a range of -1 to
  // 2 labels the top half up to 2 and the bottom up to 1, swapped when inverted.
  const double top = std::abs(view.yMax);
  const double bottom = std::abs(view.yMin);
  if (!view.splitChannels) {
    if (view.dbScale) {
      DrawLevelGrid(b, view, !view.inverted, view.yMin, view.yMax);
    } else {
      const float middle = b.T + b.H() / 2.f;
      DrawLevelGrid({b.L, b.T, b.R, middle}, view, true, 0.0, view.inverted ? bottom : top);
      DrawLevelGrid({b.L, middle, b.R, b.B}, view, false, 0.0, view.inverted ? top : bottom);
      const float centre = (b.T + b.B) / 2.f;
      g->DrawLine(centerColor, b.L, centre, b.R, centre, scope->GetBlend(), 1.f);
    }
  } else {
    // Each of the N channels gets an equal band; here inversion only flips which edge each half
    // counts from, not which magnitude it shows.
    const float height = b.H() / static_cast<float>(N);
    for (std::size_t band = 0; band < N; ++band) {
      const Rect r{b.L, b.T + height * static_cast<float>(band), b.R, b.T + height * static_cast<float>(band + 1)};
      if (view.dbScale) {
        DrawLevelGrid(r, view, !view.inverted, view.yMin, view.yMax);
      } else {
        const float middle = r.T + r.H() / 2.f;
        DrawLevelGrid({r.L, r.T, r.R, middle}, view, !view.inverted, 0.0, top);
        DrawLevelGrid({r.L, middle, r.R, r.B}, view, view.inverted, 0.0, bottom);
        g->DrawLine(bandColor, r.L, middle, r.R, middle, scope->GetBlend(), 1.f);
      }
    }
  }
  const float frame = scope->GetStyle().frameThickness;
  if (frame > 0.f) {
    g->DrawRect(scope->PaletteColor(PaletteRole::kFrame), b, scope->GetBlend(), frame);
  }
}

template <std::size_t N>
void OscilloscopeGrid<N>::DrawTimeGrid(const Rect& r) {
  IGraphics* g = scope->GetUI();
  if (!showTimeLines || g == nullptr) {
    return;
  }
  // LayTimeGrid gives the first line's offset, the step in pixels and seconds, and the line count
  // for this width and span.
  const TimeGridSpacing grid = LayTimeGrid(r.W(), scope->Buffer().SpanSec(), timeStepSec, minLineSpacing);
  const float x0 = r.L + static_cast<float>(grid.firstX);
  for (std::uint64_t i = 0; i < grid.count; ++i) {
    const float x = x0 + static_cast<float>(static_cast<double>(i) * grid.stepPx);
    g->DrawLine(lineColor, x, r.T, x, r.B, scope->GetBlend(), 1.f);
    if (showTimeLabels) {
      char text[32];
      // Line i is labelled i + 1 steps, and its text fills the space up to the next line.
      std::snprintf(text, sizeof text, "%.2f", static_cast<double>(i + 1) * grid.stepSec);
      g->DrawText(labelText, text, {x, r.T, x + static_cast<float>(grid.stepPx), r.B - 2.f}, scope->GetBlend());
    }
  }
}

template <std::size_t N>
void OscilloscopeGrid<N>::DrawLevelGrid(const Rect& r, const ScopeView& view, bool fromTop, double lo, double hi) {
  if (!showLevelLines || scope->GetUI() == nullptr) {
    return;
  }
  // Labels sit above their lines when counting from the top, below them when counting from the bottom.
  const float labelShift = fromTop ? -labelText.mSize : 0.f;
  ForEachLevelLine(r, view.dbScale, fromTop, lo, hi, levelStepDb, labelSpacing,
                   [&](float y, double level) { LevelLine(r, y, level, labelShift); });
}

template <std::size_t N>
void OscilloscopeGrid<N>::LevelLine(const Rect& r, float y, double level, float labelShift) {
  // Unchecked, because only DrawLevelGrid calls this, after finding a graphics context.
  IGraphics& g = *scope->GetUI();
  g.DrawLine(lineColor, r.L, y, r.R, y, scope->GetBlend(), 1.f);
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", level);
  g.DrawText(labelText, text, {r.L + 2.f, y + labelShift, r.R, y + labelShift + labelText.mSize}, scope->GetBlend());
}

// One instantiation for each channel count the oscilloscope is built with.
template class OscilloscopeGrid<1>;
template class OscilloscopeGrid<2>;

} // namespace tes::control
