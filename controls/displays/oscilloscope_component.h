#pragma once

#include "controls/control_style.h"
#include "controls/displays/scope_view.h"
#include "framework/graphics/core/rect.h"
#include "framework/graphics/icontrol.h"

namespace tes::control {

using iplug::igraphics::Rect;

// One layer of an oscilloscope's drawing (grid, trace, caption). The oscilloscope owns its components, styles
// them when it adds them and at every re-theme, and hands each its drawing rectangle and view every frame.
// UI thread only.
class IOscilloscopeComponent {
public:
  virtual ~IOscilloscopeComponent() = default;
  // Takes colours and text styles from the oscilloscope's style.
  virtual void ApplyStyle(const ControlStyle& style) = 0;
  // Before every draw.
  virtual void Prepare() {}
  // Draws through the scope's graphics context with its blend; `bounds` is its drawing rectangle.
  virtual void Draw(iplug::igraphics::IControl& scope, const Rect& bounds, const ScopeView& view) = 0;
  virtual void SetDisabled(bool /*disabled*/) {}

protected:
  IOscilloscopeComponent() = default;
  IOscilloscopeComponent(const IOscilloscopeComponent&) = default;
  IOscilloscopeComponent(IOscilloscopeComponent&&) noexcept = default;
  IOscilloscopeComponent& operator=(const IOscilloscopeComponent&) = default;
  IOscilloscopeComponent& operator=(IOscilloscopeComponent&&) noexcept = default;
};

} // namespace tes::control
