#pragma once

namespace iplug::igraphics {
class IGraphics;
}

namespace tes {

// What the plug-in asks of its editor. The editor library attaches one (Orvane::AttachEditor) together with
// the framework's makeGraphicsFunc, layoutFunc and openWindowFunc; without one the plug-in runs without an
// editor, and links no graphics library.
//
// UI thread only: the plug-in hands every call from another thread to the UI thread through its UI task queue.
class EditorLink {
public:
  EditorLink() = default;
  EditorLink(const EditorLink&) = delete;
  EditorLink& operator=(const EditorLink&) = delete;
  virtual ~EditorLink() = default;

  // After the layout: reset handlers, the stored theme and scale, bypass, gain mode and latency, the displays'
  // ranges and ballistics.
  virtual void InitUiState() = 0;
  // The displays take the oversampled rate of `sampleRate`.
  virtual void OnSampleRateChanged(double sampleRate) = 0;
  // The stored settings (theme, scale, bypass, gain mode, latency, the menus' items) as the opening shows them.
  virtual void ShowSettings(iplug::igraphics::IGraphics& graphics) = 0;
  // The output oscilloscope's range follows the output level.
  virtual void ShowOutputScopeRange(iplug::igraphics::IGraphics& graphics, double range) = 0;
};

} // namespace tes
