#pragma once

#include "controls/displays/oscilloscope_component.h"
#include "framework/graphics/core/color.h"

#include <cstddef>

namespace tes::control {

template <std::size_t N>
class Oscilloscope;

// An oscilloscope's grid: time lines across the span, level lines in decibels with their labels (on a linear
// view counted from the centre line outwards, in each half), a centre line for linear views, and the frame.
// Lines in palette entry 3, the centre line in 1, band middles of a split view in 2, labels in the style's
// value text; the frame, when the style's thickness is above 0, in entry 2.
template <std::size_t N>
class OscilloscopeGrid final : public IOscilloscopeComponent {
public:
  explicit OscilloscopeGrid(Oscilloscope<N>* scope) noexcept : scope(scope) {}

  // Base distance of the time lines; refused unless finite and above 0.
  void SetTimeStep(double seconds) noexcept;
  // Distance of the level lines; refused unless finite and above 0.
  void SetLevelStep(double db) noexcept;
  void ShowTimeLines(bool show) noexcept { showTimeLines = show; }
  void ShowLevelLines(bool show) noexcept { showLevelLines = show; }
  void ShowTimeLabels(bool show) noexcept { showTimeLabels = show; }

  void ApplyStyle(const ControlStyle& style) override;
  void Draw(iplug::igraphics::IControl& scopeControl, const Rect& bounds, const ScopeView& view) override;

  void DrawTimeGrid(const Rect& r);
  // Level lines from the edge at `hi` toward `lo` (Draw picks the halves and bands).
  void DrawLevelGrid(const Rect& r, const ScopeView& view, bool fromTop, double lo, double hi);

  double TimeStep() const noexcept { return timeStepSec; }
  double LevelStep() const noexcept { return levelStepDb; }
  float MinLineSpacing() const noexcept { return minLineSpacing; }
  float LabelSpacing() const noexcept { return labelSpacing; }
  const Color& LineColor() const noexcept { return lineColor; }
  const TextStyle& LabelText() const noexcept { return labelText; }

private:
  void LevelLine(const Rect& r, float y, double level, float labelShift);

  Oscilloscope<N>* scope;
  double timeStepSec = 0.001;
  double levelStepDb = 3.0;
  float minLineSpacing = 42.f; // pixels between two time lines, at least
  float labelSpacing = 14.f;   // pixels between two level lines, at least
  bool showTimeLines = true;
  bool showLevelLines = true;
  bool showTimeLabels = false;
  Color lineColor = iplug::igraphics::kColorBlack;
  Color centerColor = iplug::igraphics::kColorBlack;
  Color bandColor = iplug::igraphics::kColorBlack;
  TextStyle labelText{14.f, iplug::igraphics::kColorBlack, "Roboto-Regular"};
};

extern template class OscilloscopeGrid<1>;
extern template class OscilloscopeGrid<2>;

} // namespace tes::control
