#pragma once

#include "controls/displays/oscilloscope_component.h"
#include "framework/graphics/core/path_options.h"
#include "framework/graphics/core/pattern.h"

#include <cstddef>
#include <numbers>
#include <vector>

namespace tes::control {

template <std::size_t N>
class Oscilloscope;

// An oscilloscope's trace: per listed channel one outline through the newest column pairs of its ring, oldest
// at the left, with a stroke from min to max at every column but the newest. Values map to heights as the view
// says and are clamped to the rectangle. Palette entry 8 for channel 0, 7 for channel 1.
template <std::size_t N>
class SignalDrawer final : public IOscilloscopeComponent {
public:
  explicit SignalDrawer(Oscilloscope<N>* scope) noexcept : scope(scope) {}

  void ApplyStyle(const ControlStyle& style) override;
  void Draw(iplug::igraphics::IControl& scopeControl, const Rect& bounds, const ScopeView& view) override;
  // A disabled scope shows no trace.
  void SetDisabled(bool disabled) override { hidden = disabled; }

  // One channel's outline in `r`; nothing while hidden, for a channel without a ring or pattern, or with fewer
  // than two columns.
  void DrawTrace(std::size_t channel, const Rect& r, const ScopeView& view);

  const std::vector<iplug::igraphics::Pattern>& Patterns() const noexcept { return patterns; }
  const iplug::igraphics::StrokeOptions& GetStrokeOptions() const noexcept { return strokeOptions; }
  bool IsHidden() const noexcept { return hidden; }

private:
  // Butt caps, miter joins limited to the square root of 2, no dash.
  static iplug::igraphics::StrokeOptions TraceStroke() noexcept {
    iplug::igraphics::StrokeOptions options;
    options.mMiterLimit = static_cast<float>(std::numbers::sqrt2);
    return options;
  }

  Oscilloscope<N>* scope;
  std::vector<iplug::igraphics::Pattern> patterns;
  iplug::igraphics::StrokeOptions strokeOptions = TraceStroke();
  bool hidden = false;
};

extern template class SignalDrawer<1>;
extern template class SignalDrawer<2>;

} // namespace tes::control
