#include "plugin/orvane.h"

// The plug-in's calls into its editor. They may come from the host's control thread while the UI thread
// draws, so each one is posted to the framework's UI task queue, which runs it on the UI thread at its next
// frame and drops it while the editor is closed. The editor's own operations take their place here.
namespace tes {

void Orvane::ShowSampleRateInEditor() {
  if (Graphics() == nullptr) {
    return;
  }
  RunOnUIThread([rate = sampleRate](iplug::igraphics::IGraphics& /*graphics*/) { (void)rate; });
}

void Orvane::ShowGainModeInEditor(int mode) {
  if (Graphics() == nullptr) {
    return;
  }
  RunOnUIThread([mode](iplug::igraphics::IGraphics& /*graphics*/) { (void)mode; });
}

void Orvane::ShowLatencyInEditor(int modelIndex) {
  if (Graphics() == nullptr) {
    return;
  }
  RunOnUIThread([modelIndex](iplug::igraphics::IGraphics& /*graphics*/) { (void)modelIndex; });
}

void Orvane::SetOutputScopeRange(double range) {
  RunOnUIThread([range](iplug::igraphics::IGraphics& /*graphics*/) { (void)range; });
}

} // namespace tes
