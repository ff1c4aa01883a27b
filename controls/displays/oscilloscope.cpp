#include "controls/displays/oscilloscope.h"

#include "framework/graphics/igraphics.h"

#include <cmath>
#include <utility>

namespace tes::control {

namespace {

// The integer part of the bounds' width, at least 1 (a NaN or negative width counts as 1).
std::uint64_t PixelWidth(const Rect& bounds) noexcept {
  constexpr float kWidest = 65536.f;
  const float width = bounds.W();
  if (!(width >= 1.f)) {
    return 1;
  }
  return static_cast<std::uint64_t>(std::min(width, kWidest));
}

} // namespace

template <std::size_t N>
Oscilloscope<N>::Oscilloscope(const Rect& bounds, Feed* feed, double sampleRate, double maxSpanSec, double spanSec)
    : ControlBase(bounds, iplug::igraphics::kNoParameter, nullptr, kScopeStyle, ""),
      buffer(feed, sampleRate, maxSpanSec, spanSec, PixelWidth(bounds)) {}

template <std::size_t N>
Oscilloscope<N>::~Oscilloscope() = default;

template <std::size_t N>
void Oscilloscope<N>::AddComponent(std::uint32_t key, std::unique_ptr<IOscilloscopeComponent> component) {
  if (!component) {
    return;
  }
  component->ApplyStyle(style);
  components.try_emplace(key, std::move(component));
}

template <std::size_t N>
IOscilloscopeComponent* Oscilloscope<N>::Component(std::uint32_t key) const noexcept {
  const auto found = components.find(key);
  return found == components.end() ? nullptr : found->second.get();
}

template <std::size_t N>
void Oscilloscope<N>::SetYRange(double yMin, double yMax) {
  // An empty or unbounded range would divide by zero when the trace is mapped.
  if (!std::isfinite(yMin) || !std::isfinite(yMax) || yMin == yMax) {
    return;
  }
  view.yMin = yMin;
  view.yMax = yMax;
}

template <std::size_t N>
void Oscilloscope<N>::SetSampleRate(double sampleRate) {
  buffer.SetSampleRate(sampleRate);
}

template <std::size_t N>
void Oscilloscope<N>::Draw(IGraphics& /*g*/) {
  // Columns that arrived while the frame was already under way still change the picture: the frame must know.
  if (buffer.PullFeed(view)) {
    mDirty = true;
  }
  for (const auto& [key, component] : components) {
    component->Prepare();
    component->Draw(*this, mRECT, view);
  }
}

template <std::size_t N>
void Oscilloscope<N>::SetDisabled(bool disabled) {
  for (const auto& [key, component] : components) {
    component->SetDisabled(disabled);
  }
  ControlBase::SetDisabled(disabled);
}

template <std::size_t N>
void Oscilloscope<N>::OnThemeChanged() {
  for (const auto& [key, component] : components) {
    component->ApplyStyle(style);
  }
}

template class Oscilloscope<1>;
template class Oscilloscope<2>;

} // namespace tes::control
