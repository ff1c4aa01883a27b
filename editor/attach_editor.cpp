/*
 * Wires the plug-in to its editor. AttachEditor creates the editor, hands its ownership to the
 * plug-in and installs two callbacks: one builds a graphics context that loads resources from the
 * embedded set, and one forwards layout to the editor. The two Show methods pass straight through
 * to readout helpers.
 */
#include "editor/attach_editor.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "editor/editor_constants.h"
#include "editor/editor_readouts.h"
#include "editor/editor_ui_state.h"
#include "framework/graphics/igraphics.h"
#include "plugin/orvane.h"
#include "resources/embedded_resources.h"

namespace tes {
namespace {

// The editor asks for resources by file name; the module embeds them by name, the fonts without extension.
std::span<const std::uint8_t> EmbeddedResource(std::string_view fileName) {
  // The exact name is tried first. Only when nothing is found is each suffix stripped in turn,
  // with a lookup after each: "forkawesome-webfont.ttf" is tried, then "forkawesome-webfont", then
  // "forkawesome".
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

OrvaneEditor& AttachEditor(Orvane& plugin) {
  auto editor = std::make_unique<OrvaneEditor>(&plugin);
  // The reference is taken before the move, because the plug-in owns the editor afterwards.
  OrvaneEditor& attached = *editor;
  // The plug-in is captured by reference. The release hands the raw context to the framework.
  plugin.makeGraphicsFunc = [&plugin] {
    auto graphics = std::make_unique<iplug::igraphics::IGraphics>(&plugin, kEditorWidth, kEditorHeight);
    graphics->SetResourceLookup(EmbeddedResource);
    return graphics.release();
  };
  plugin.layoutFunc = [&attached](iplug::igraphics::IGraphics* graphics) { attached.Layout(graphics); };
  plugin.AttachEditor(std::move(editor));
  return attached;
}

void OrvaneEditor::ShowSettings(iplug::igraphics::IGraphics& graphics) {
  ShowStoredScale(*plugin, graphics);
  ShowStoredSettings(*plugin, graphics);
}

void OrvaneEditor::ShowOutputScopeRange(iplug::igraphics::IGraphics& graphics, double range) {
  SetOutputScopeRange(graphics, range);
}

} // namespace tes
