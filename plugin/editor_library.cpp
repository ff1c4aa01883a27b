/*
 * Supplies the plug-in's window-opening function from a library loaded apart from this module. The
 * first opening finds the library beside this module's own file, loads it, checks its entry
 * against this build and keeps the outcome for the rest of the process, error included. Each
 * opening then attaches the editor when the plug-in has none yet and asks the library for the
 * window.
 */
#include "plugin/editor_library.h"

#include <dlfcn.h>

#include <filesystem>
#include <utility>

#include "plugin/orvane.h"

namespace tes {
namespace {

using iplug::igraphics::IEditorWindow;
using iplug::igraphics::IGEditorDelegate;

struct LoadedLibrary {
  const EditorLibraryEntry* entry = nullptr;
  std::string error;
};

// Any address inside this module, to find the module's own file.
const int kModuleAnchor = 0;

LoadedLibrary Load() {
  Dl_info module{};
  if (dladdr(&kModuleAnchor, &module) == 0 || module.dli_fname == nullptr) {
    return {nullptr, "the editor library cannot be found: the module does not know its own file"};
  }
  const std::filesystem::path path = std::filesystem::path(module.dli_fname).parent_path() / kEditorLibraryFileName;
  // Never closed: unloading Cairo and Pixman would leak what their load-time constructors take, at every cycle.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) {
    const char* reason = dlerror();
    return {nullptr, "the editor library cannot be loaded: " + std::string(reason ? reason : path.string())};
  }
  using EntryFunction = const EditorLibraryEntry* (*)();
  auto entryFunction = reinterpret_cast<EntryFunction>(dlsym(handle, kEditorLibrarySymbol));
  // A missing symbol leaves the entry null, which is reported below as a library from another
  // build.
  const EditorLibraryEntry* entry = entryFunction ? entryFunction() : nullptr;
  if (entry == nullptr || entry->version != kPluginVersionText || entry->pluginSize != sizeof(Orvane) ||
      entry->attach == nullptr || entry->openWindow == nullptr) {
    return {nullptr, "the editor library " + path.string() + " belongs to another build"};
  }
  return {entry, {}};
}

// Loaded once per process at the first opening, then kept.
const LoadedLibrary& EditorLibrary() {
  // A failed load is kept as well, so later openings report the same error without trying again.
  static const LoadedLibrary loaded = Load();
  return loaded;
}

} // namespace

void UseEditorLibrary(Orvane& plugin) {
  // The lambda holds the plug-in by reference, so the plug-in must outlive its openWindowFunc.
  plugin.openWindowFunc = [&plugin](IGEditorDelegate& delegate, unsigned long parent,
                                    std::string& error) -> std::unique_ptr<IEditorWindow> {
    const LoadedLibrary& library = EditorLibrary();
    if (library.entry == nullptr) {
      error = library.error;
      return nullptr;
    }
    if (plugin.Editor() == nullptr) {
      library.entry->attach(plugin);
    }
    return library.entry->openWindow(delegate, parent, error);
  };
}

} // namespace tes
