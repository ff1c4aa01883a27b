#pragma once

#include "plugin/editor_link.h"

namespace tes {

class Orvane;

// The plug-in's editor: lays out the 1040 x 480 window each time it opens and brings it into line with the
// plug-in's state. It keeps no state of its own: what it shows lives in the plug-in (settings, feeds,
// parameters) or in the open window's controls, which it finds again by their ControlTag.
//
// UI thread only. The plug-in hands every call from another thread to the UI thread through its UI task queue,
// and every operation does nothing while the window is closed.
class OrvaneEditor final : public EditorLink {
public:
  explicit OrvaneEditor(Orvane* owner) noexcept : plugin(owner) {}
  ~OrvaneEditor() override = default;

  // Fills a freshly made graphics context: fonts, logo, background panel and every control, in drawing order;
  // the Limiter page shown, the other two hidden. Throws what an allocation or a control's construction
  // throws; the caller then closes the editor.
  void Layout(iplug::igraphics::IGraphics* graphics);
  // After the layout: reset handlers, the stored theme and scale, bypass, gain mode and latency, the displays'
  // ranges and ballistics.
  void InitUiState() override;
  // The displays take the oversampled rate of `sampleRate`.
  void OnSampleRateChanged(double sampleRate) override;
  // The stored scale, then the stored settings.
  void ShowSettings(iplug::igraphics::IGraphics& graphics) override;
  void ShowOutputScopeRange(iplug::igraphics::IGraphics& graphics, double range) override;

  // The owning plug-in; it outlives the editor object and every control.
  Orvane* const plugin;
};

} // namespace tes
