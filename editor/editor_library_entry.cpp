// The editor library's one export: what a module needs to give its plug-in an editor in a window. Everything
// else stays hidden (editor_library.map).

#include "editor/attach_editor.h"
#include "framework/graphics/x11/editor_window.h"
#include "plugin/editor_library.h"
#include "plugin/orvane.h"

namespace {

void Attach(tes::Orvane& plugin) { tes::AttachEditor(plugin); }

std::unique_ptr<iplug::igraphics::IEditorWindow> OpenWindow(iplug::igraphics::IGEditorDelegate& delegate,
                                                            unsigned long parent, std::string& error) {
  return iplug::igraphics::EditorWindow::Open(delegate, parent, error);
}

constexpr tes::EditorLibraryEntry kEntry{tes::kPluginVersionText, sizeof(tes::Orvane), &Attach, &OpenWindow};

} // namespace

extern "C" __attribute__((visibility("default"))) const tes::EditorLibraryEntry* OrvaneEditorLibrary() {
  return &kEntry;
}
