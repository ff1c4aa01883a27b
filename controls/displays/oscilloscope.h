#pragma once

#include "controls/control_base.h"
#include "controls/displays/oscilloscope_component.h"
#include "controls/displays/scope_buffer.h"
#include "controls/displays/scope_view.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

namespace tes::control {

// A scrolling min/max oscilloscope of N channels (2: the input and output scopes, 1: gain reduction). Each frame
// it pulls its feed into its buffer and hands its drawing rectangle and view to its components (grid, trace,
// caption) in key order; it draws nothing itself and takes no mouse input.
//
// Everything runs on the UI thread; the plug-in's calls from the host's thread (the rate, the output range)
// reach it through the editor's UI task queue. A visible scope is redrawn when its feed brought a new column (and
// when marked dirty); a hidden one is not dirty, draws nothing and drains nothing, so its feed fills up and drops
// until it is shown again.
template <std::size_t N>
class Oscilloscope : public ControlBase {
public:
  using Feed = ScopeFeedFor<N>;

  // `feed` outlives the scope. The buffer is as wide as the bounds in whole pixels; a rate that is not finite and
  // above 0 starts at kStandInDisplayRate.
  Oscilloscope(const Rect& bounds, Feed* feed, double sampleRate, double maxSpanSec, double spanSec);
  Oscilloscope(const Oscilloscope&) = delete;
  Oscilloscope& operator=(const Oscilloscope&) = delete;
  ~Oscilloscope() override;

  // Styles the component, then keeps it under `key`; a key already taken keeps its component and the new one
  // is destroyed.
  void AddComponent(std::uint32_t key, std::unique_ptr<IOscilloscopeComponent> component);

  // The values drawn at the bottom and top edges (swapped when inverted). Refused unless both are finite and
  // differ. No redraw of its own.
  void SetYRange(double yMin, double yMax);
  void SetDbScale(bool on) noexcept { view.dbScale = on; }
  void SetInverted(bool on) noexcept { view.inverted = on; }
  // The feed's new (oversampled) rate: the buffer re-lays its columns and recomputes them all at the next frame.
  // Refused unless finite and above 0. The rings are not cleared and nothing is redrawn here.
  void SetSampleRate(double sampleRate);

  void Draw(IGraphics& g) override;
  // Hides the trace (the grid and caption stay) without dimming the scope.
  void SetDisabled(bool disabled) override;
  // Shown and with something new to show: a whole column in the feed, a refill, or a change marked dirty.
  bool IsDirty() override { return !IsHidden() && (mDirty || buffer.HasNewColumns()); }
  void OnThemeChanged() override;

  const ScopeBuffer<N>& Buffer() const noexcept { return buffer; }
  ScopeBuffer<N>& Buffer() noexcept { return buffer; }
  const ScopeView& View() const noexcept { return view; }
  std::size_t ComponentCount() const noexcept { return components.size(); }
  IOscilloscopeComponent* Component(std::uint32_t key) const noexcept;

private:
  ScopeBuffer<N> buffer;
  std::map<std::uint32_t, std::unique_ptr<IOscilloscopeComponent>> components;
  ScopeView view{N};
};

extern template class Oscilloscope<1>;
extern template class Oscilloscope<2>;

} // namespace tes::control
