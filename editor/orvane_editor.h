#pragma once

namespace iplug::igraphics {
class IGraphics;
}

namespace tes {

class Orvane;

// The plug-in's editor: lays out the 1040 x 480 window each time it opens and brings it into line with the
// plug-in's state. It keeps no state of its own: what it shows lives in the plug-in (settings, feeds,
// parameters) or in the open window's controls, which it finds again by their ControlTag.
//
// UI thread only. The plug-in hands every call from another thread to the UI thread through its UI task queue,
// and every operation does nothing while the window is closed.
class OrvaneEditor {
public:
  explicit OrvaneEditor(Orvane* owner) noexcept : plugin(owner) {}
  OrvaneEditor(const OrvaneEditor&) = delete;
  OrvaneEditor& operator=(const OrvaneEditor&) = delete;
  ~OrvaneEditor() = default;

  // Fills a freshly made graphics context: fonts, logo, background panel and every control, in drawing order;
  // the Limiter page shown, the other two hidden. Throws what an allocation or a control's construction
  // throws; the caller then closes the editor.
  void Layout(iplug::igraphics::IGraphics* graphics);
  // After the layout: reset handlers, the stored theme and scale, bypass, gain mode and latency, the displays'
  // ranges and ballistics.
  void InitUiState();
  // The displays take the oversampled rate of `sampleRate`.
  void OnSampleRateChanged(double sampleRate);

  // The owning plug-in; it outlives the editor object and every control.
  Orvane* const plugin;
};

} // namespace tes
