/*
 * Loads a VST2 shared object with dlopen and finds its entry point, counting only symbols that the
 * library itself defines. IsVst2Module opens the file just to classify it and closes it again, so
 * OpenPlugin can call it before choosing a loader. Vst2Module keeps its handle open for its whole
 * lifetime and remembers which of the two entry names it found.
 */
#include "tools/host/loader/vst2_module.h"

#include <dlfcn.h>
#include <link.h>

#include "tools/host/loader/host_error.h"

namespace orvane::host {

namespace fs = std::filesystem;

namespace {

// A symbol defined by the library itself; dlsym also searches the library's dependencies, where a `main`
// of some other object must not count.
void* OwnSymbol(void* library, const char* name) {
  void* symbol = dlsym(library, name);
  if (symbol == nullptr)
    return nullptr;
  Dl_info info{};
  link_map* map = nullptr;
  if (dladdr(symbol, &info) == 0 || dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr)
    return nullptr;
  // dladdr gives the base of the object that holds the symbol, and the link map gives this
  // library's base. A symbol resolved from a dependency carries that dependency's base, so it is
  // rejected.
  return reinterpret_cast<ElfW(Addr)>(info.dli_fbase) == map->l_addr ? symbol : nullptr;
}

} // namespace

bool IsVst2Module(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error))
    return false;
  void* library = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (library == nullptr)
    return false;
  // A VST3 factory outranks a VST2 entry, so a module that exports both goes to the VST3 loader.
  const bool vst2 = OwnSymbol(library, "GetPluginFactory") == nullptr &&
                    (OwnSymbol(library, "VSTPluginMain") != nullptr || OwnSymbol(library, "main") != nullptr);
  dlclose(library);
  return vst2;
}

Vst2Module::Vst2Module(const fs::path& path) : path_(path) {
  std::error_code error;
  if (!fs::exists(path, error))
    throw HostError(path.string() + ": no such file or directory");
  library_ = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (library_ == nullptr) {
    const char* reason = dlerror();
    throw HostError(path.string() + ": cannot load module: " + (reason != nullptr ? reason : "unknown"));
  }
  // VSTPluginMain is tried first, so a module that exports both names uses VSTPluginMain.
  for (const char* name : {"VSTPluginMain", "main"}) {
    if (void* symbol = OwnSymbol(library_, name)) {
      entry_ = reinterpret_cast<Vst2EntryProc>(symbol);
      entryName_ = name;
      return;
    }
  }
  dlclose(library_);
  throw HostError(path.string() + ": not a VST2 plug-in (no VSTPluginMain or main)");
}

Vst2Module::~Vst2Module() {
  if (library_ != nullptr)
    dlclose(library_);
}

} // namespace orvane::host
