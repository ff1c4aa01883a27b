#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "editor/editor_constants.h"
#include "editor/editor_readouts.h"
#include "editor/editor_ui_state.h"
#include "framework/graphics/igraphics.h"
#include "plugin/orvane.h"
#include "resources/embedded_resources.h"

// The plug-in's side of its editor: making the graphics, the opening, and the calls into the editor. Those may
// come from the host's control thread while the UI thread draws, so each goes through the framework's UI task
// queue: it runs on the UI thread (at once when called there, else at the start of the next frame), is dropped
// while the editor is closed, and finds the window's controls only when it runs.
namespace tes {
namespace {

// The editor asks for resources by file name; the module embeds them by name, the fonts without extension.
std::span<const std::uint8_t> EmbeddedResource(std::string_view fileName) {
  std::span<const std::uint8_t> bytes = resources::FindResource(fileName);
  for (const std::string_view suffix : {std::string_view(".ttf"), std::string_view("-webfont")}) {
    if (!bytes.empty() || !fileName.ends_with(suffix)) {
      continue;
    }
    fileName.remove_suffix(suffix.size());
    bytes = resources::FindResource(fileName);
  }
  return bytes;
}

} // namespace

iplug::igraphics::IGraphics* Orvane::MakeGraphics() {
  auto graphics = std::make_unique<iplug::igraphics::IGraphics>(this, kEditorWidth, kEditorHeight);
  graphics->SetResourceLookup(EmbeddedResource);
  return graphics.release();
}

void Orvane::OnUIOpen() {
  editor.InitUiState();
  OrvaneApiBase::OnUIOpen(); // every parameter's value to its controls, each followed by OnParamChangeUI
}

void Orvane::PostToEditor(iplug::igraphics::IGEditorDelegate::UITask task) {
  if (Graphics() == nullptr) {
    return;
  }
  RunOnUIThread([task = std::move(task)](iplug::igraphics::IGraphics& graphics) {
    try {
      task(graphics);
    } catch (...) {
      // A read-out that cannot be shown (out of memory) must not take the host's UI thread down with it; the
      // next opening shows the plug-in's state afresh.
    }
  });
}

void Orvane::ShowSampleRateInEditor() {
  PostToEditor([this, rate = sampleRate](iplug::igraphics::IGraphics&) { editor.OnSampleRateChanged(rate); });
}

void Orvane::ShowSettingsInEditor() {
  PostToEditor([this](iplug::igraphics::IGraphics& graphics) {
    ShowStoredScale(*this, graphics);
    ShowStoredSettings(*this, graphics);
  });
}

void Orvane::ShowOutputScopeRange(double range) {
  PostToEditor([range](iplug::igraphics::IGraphics& graphics) { SetOutputScopeRange(graphics, range); });
}

} // namespace tes
