#include <utility>

#include "plugin/orvane.h"

// The plug-in's calls into its editor. They may come from the host's control thread while the UI thread draws,
// so each goes through the framework's UI task queue: it runs on the UI thread (at once when called there, else
// at the start of the next frame) and is dropped while the editor is closed. Until the editor exists there is
// nothing on screen to update, so the tasks are empty.
namespace tes {

void Orvane::PostToEditor(iplug::igraphics::IGEditorDelegate::UITask task) {
  if (Graphics() == nullptr) {
    return;
  }
  RunOnUIThread(std::move(task));
}

void Orvane::ShowSampleRateInEditor() {
  PostToEditor([](iplug::igraphics::IGraphics& /*graphics*/) {});
}

void Orvane::ShowGainModeInEditor(int /*mode*/) {
  PostToEditor([](iplug::igraphics::IGraphics& /*graphics*/) {});
}

void Orvane::ShowLatencyInEditor(int /*modelIndex*/) {
  PostToEditor([](iplug::igraphics::IGraphics& /*graphics*/) {});
}

void Orvane::SetOutputScopeRange(double /*range*/) {
  PostToEditor([](iplug::igraphics::IGraphics& /*graphics*/) {});
}

} // namespace tes
