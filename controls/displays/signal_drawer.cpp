/*
 * Strokes each listed channel of an oscilloscope as one outline through the newest pairs of its
 * ring. ApplyStyle fills the patterns, indexed by channel. Draw gives each channel the whole
 * bounds or its own band. DrawTrace maps each (min, max) pair to heights through TraceMapping and
 * builds one path per channel.
 */
#include "controls/displays/signal_drawer.h"

#include "controls/displays/oscilloscope.h"
#include "controls/displays/scope_grid_lines.h"
#include "framework/graphics/igraphics.h"

namespace tes::control {

namespace {

// Band `index` of `count` equal horizontal bands of `r`, from the top.
Rect Band(const Rect& r, std::size_t index, std::size_t count) noexcept {
  // With count 2 and a rectangle 100 px high, band 1 spans T+50 to T+100.
  const float height = r.H() / static_cast<float>(count);
  return {r.L, r.T + height * static_cast<float>(index), r.R, r.T + height * static_cast<float>(index + 1)};
}

} // namespace

template <std::size_t N>
void SignalDrawer<N>::ApplyStyle(const ControlStyle& style) {
  // Index 0 is channel 0's pattern and index 1 is channel 1's. DrawTrace refuses a channel beyond
  // them.
  patterns.clear();
  patterns.emplace_back(style.colors[PaletteRole::kLevel]);
  patterns.emplace_back(style.colors[PaletteRole::kAccent]);
}

template <std::size_t N>
void SignalDrawer<N>::Draw(iplug::igraphics::IControl& /*scopeControl*/, const Rect& bounds, const ScopeView& view) {
  for (const std::uint8_t channel : view.channels) {
    DrawTrace(channel, view.splitChannels ? Band(bounds, channel, N) : bounds, view);
  }
}

template <std::size_t N>
void SignalDrawer<N>::DrawTrace(std::size_t channel, const Rect& r, const ScopeView& view) {
  IGraphics* g = scope->GetUI();
  if (hidden || g == nullptr || channel >= N || channel >= patterns.size()) {
    return;
  }
  g->PathClear();
  const auto& ring = scope->Buffer().RingOf(channel);
  const std::size_t count = std::min<std::size_t>(scope->Buffer().Columns(), ring.size());
  if (count < 2) {
    return;
  }
  // The count columns span the width edge to edge: 3 columns in 100 px sit at 0, 50 and 100.
  const float dx = (r.R - r.L) / static_cast<float>(count - 1);
  const TraceMapping y(r, view);
  const std::size_t first = ring.size() - count;
  float previousX = r.L;
  float previousMin = y(ring[first].first);
  float previousMax = y(ring[first].second);
  for (std::size_t j = 1; j < count; ++j) {
    const float x = r.L + static_cast<float>(j) * dx;
    const float min = y(ring[first + j].first);
    const float max = y(ring[first + j].second);
    // Each step runs from this column's min back to the previous min and max, then on to this max.
    // The stroke therefore covers every column but the newest from min to max.
    g->PathMoveTo(x, min);
    g->PathLineTo(previousX, previousMin);
    g->PathLineTo(previousX, previousMax);
    g->PathLineTo(x, max);
    previousX = x;
    previousMin = min;
    previousMax = max;
  }
  g->PathStroke(patterns[channel], 1.f, strokeOptions, scope->GetBlend());
}

template class SignalDrawer<1>;
template class SignalDrawer<2>;

} // namespace tes::control
