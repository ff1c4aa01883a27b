#include <utility>

#include "plugin/orvane.h"

// The plug-in's side of its editor: the opening and the calls into the attached editor. Those may
// come from the host's control thread while the UI thread draws, so each goes through the framework's UI task
// queue: it runs on the UI thread (at once when called there, else at the start of the next frame), is dropped
// while the editor is closed, and finds the window's controls only when it runs.
namespace tes {

void Orvane::OnUIOpen() {
  if (editor) {
    editor->InitUiState();
  }
  IPlugAPIBase::OnUIOpen(); // every parameter's value to its controls, each followed by OnParamChangeUI
}

void Orvane::PostToEditor(iplug::igraphics::IGEditorDelegate::UITask task) {
  if (Graphics() == nullptr) {
    return;
  }
  RunOnUIThread([this, task = std::move(task)](iplug::igraphics::IGraphics& graphics) {
    if (editor == nullptr) {
      return; // graphics without an attached editor: nothing of ours to show
    }
    try {
      task(graphics);
    } catch (...) {
      // A read-out that cannot be shown (out of memory) must not take the host's UI thread down with it; the
      // next opening shows the plug-in's state afresh.
    }
  });
}

void Orvane::ShowSampleRateInEditor() {
  PostToEditor([this, rate = sampleRate](iplug::igraphics::IGraphics&) { editor->OnSampleRateChanged(rate); });
}

void Orvane::ShowSettingsInEditor() {
  PostToEditor([this](iplug::igraphics::IGraphics& graphics) { editor->ShowSettings(graphics); });
}

void Orvane::ShowOutputScopeRange(double range) {
  PostToEditor([this, range](iplug::igraphics::IGraphics& graphics) { editor->ShowOutputScopeRange(graphics, range); });
}

} // namespace tes
