#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "framework/plug/editor_window_port.h"
#include "plugin/plugin_version.h"

namespace tes {

class Orvane;

// The editor and its graphics stack (Cairo, librsvg, Pango, HarfBuzz, FreeType, X11) live in a library of
// their own beside each module, which the module loads at the first editor opening and keeps loaded: a host
// that never opens the editor loads none of them. The name has no ".so", so that hosts' scanners, which try
// every ".so" in a plug-in folder, never take it for a plug-in.
inline constexpr std::string_view kEditorLibraryFileName = "Orvane.editor";
// The library's one exported function, answering its entry.
inline constexpr const char* kEditorLibrarySymbol = "OrvaneEditorLibrary";

// What the library offers. Library and module are built together from the same sources; the version and the
// plug-in's size guard against a library left over from another build.
struct EditorLibraryEntry {
  std::string_view version;
  std::size_t pluginSize = 0;
  // UI thread, before the editor first opens: the framework's graphics and layout hooks and the editor.
  void (*attach)(Orvane& plugin) = nullptr;
  // UI thread: the editor in an X11 window inside `parent`; null with `error` saying why.
  std::unique_ptr<iplug::igraphics::IEditorWindow> (*openWindow)(iplug::igraphics::IGEditorDelegate& delegate,
                                                                 unsigned long parent, std::string& error) = nullptr;
};

// UI thread: the plug-in's editor windows come from the editor library beside the module, loaded at the first
// opening (a failure to load it fails that opening, with the reason as the error).
void UseEditorLibrary(Orvane& plugin);

} // namespace tes
