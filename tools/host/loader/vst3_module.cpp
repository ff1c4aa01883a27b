/*
 * Resolves a bundle or shared-object path to the module file and loads it. It then brings up the
 * factory in order: ModuleEntry, then GetPluginFactory, then queries for the newer factory
 * interfaces. The constructor's fail helper undoes the steps done so far before throwing, because
 * no destructor runs for a constructor that throws. Class listing prefers the PClassInfo2 record
 * and falls back to PClassInfo, and FirstAudioModuleClass scans that list.
 */
#include "tools/host/loader/vst3_module.h"

#include <dlfcn.h>

#include <cstdio>

#include "framework/text/fixed_text.h"
#include "tools/host/loader/host_error.h"
#include "tools/host/loader/host_object.h"

namespace orvane::host {

namespace fs = std::filesystem;
using namespace Steinberg;

namespace {

// Copies the fields that PClassInfo and PClassInfo2 share, taking the class id byte by byte, so
// one template serves both records.
template <class Record>
Vst3ClassInfo CommonClassFields(int index, const Record& record) {
  Vst3ClassInfo info;
  info.index = index;
  for (std::size_t i = 0; i < info.cid.size(); ++i)
    info.cid[i] = static_cast<uint8>(record.cid[i]);
  info.cardinality = record.cardinality;
  info.category = std::string(iplug::ReadFixed(record.category));
  return info;
}

} // namespace

fs::path Vst3ModulePath(const fs::path& path) {
  std::error_code error;
  // The error_code overload keeps a failed status from throwing, so a path whose status cannot be
  // read is reported as missing.
  const auto status = fs::status(path, error);
  if (!fs::exists(status))
    throw HostError(path.string() + ": no such file or directory");
  if (fs::is_regular_file(status)) {
    // A plain file is accepted only with the .so extension and is then loaded as it stands,
    // without looking at its folder.
    if (path.extension() != ".so")
      throw HostError(path.string() + ": not a VST3 bundle (a NAME.vst3 folder)");
    return path;
  }
  // The bundle's stem names the shared object; a trailing slash leaves an empty filename, so strip it.
  const fs::path bundle = path.has_filename() ? path : path.parent_path();
  if (!fs::is_directory(status) || bundle.extension() != ".vst3") {
    throw HostError(path.string() + ": not a VST3 bundle (a NAME.vst3 folder)");
  }
  // For Gain.vst3 this is Gain.vst3/Contents/x86_64-linux/Gain.so; no other architecture folder is
  // looked at.
  fs::path module = bundle / "Contents" / "x86_64-linux" / (bundle.stem().string() + ".so");
  if (!fs::is_regular_file(module, error)) {
    throw HostError(path.string() + ": not a VST3 bundle (no Contents/x86_64-linux/" + bundle.stem().string() + ".so)");
  }
  return module;
}

std::string FormatClassId(const InterfaceId& cid) {
  std::string text;
  char digits[3];
  for (const uint8 byte : cid) {
    // Each byte prints as exactly two uppercase hex digits. digits holds those two plus the
    // terminator.
    std::snprintf(digits, sizeof(digits), "%02X", byte);
    text += digits;
  }
  return text;
}

Vst3Module::Vst3Module(const fs::path& bundleOrModule) : modulePath_(Vst3ModulePath(bundleOrModule)) {
  library_ = dlopen(modulePath_.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (library_ == nullptr) {
    const char* reason = dlerror();
    throw HostError(modulePath_.string() + ": cannot load module: " + (reason != nullptr ? reason : "unknown"));
  }
  // fail calls ModuleExit only once moduleExit_ is set, which happens after ModuleEntry succeeded.
  // It then unloads and throws.
  auto fail = [this](const std::string& message) {
    if (moduleExit_ != nullptr)
      moduleExit_();
    dlclose(library_);
    throw HostError(modulePath_.string() + ": " + message);
  };
  auto moduleEntry = reinterpret_cast<ModuleEntryFunc>(dlsym(library_, "ModuleEntry"));
  auto moduleExit = reinterpret_cast<ModuleExitFunc>(dlsym(library_, "ModuleExit"));
  getFactory_ = reinterpret_cast<GetFactoryProc>(dlsym(library_, "GetPluginFactory"));
  if (getFactory_ == nullptr)
    fail("not a VST3 module (no GetPluginFactory)");
  // GetPluginFactory is checked first, so a module lacking everything reports the missing factory.
  if (moduleEntry == nullptr || moduleExit == nullptr)
    fail("not a VST3 module (no ModuleEntry/ModuleExit)");
  // ModuleEntry receives the library handle. A false answer fails before moduleExit_ is recorded,
  // so ModuleExit is not called in that case.
  if (!moduleEntry(library_))
    fail("ModuleEntry failed");
  moduleExit_ = moduleExit;
  factory_ = getFactory_();
  if (factory_ == nullptr)
    fail("GetPluginFactory returned no factory");
  // Either query may leave its pointer null. ReleaseFactory releases each non-null pointer
  // separately.
  factory2_ = QueryInterface<IPluginFactory2>(factory_);
  factory3_ = QueryInterface<IPluginFactory3>(factory_);
}

Vst3Module::~Vst3Module() {
  // The factory references are given back before ModuleExit and the unload, because the factory's
  // code lives in the library.
  ReleaseFactory();
  if (moduleExit_ != nullptr)
    moduleExit_();
  if (library_ != nullptr)
    dlclose(library_);
}

void Vst3Module::ReleaseFactory() noexcept {
  if (factory3_ != nullptr)
    factory3_->release();
  if (factory2_ != nullptr)
    factory2_->release();
  if (factory_ != nullptr)
    factory_->release();
  // Nulling the pointers makes a second ReleaseFactory, including the destructor's, do nothing.
  factory3_ = nullptr;
  factory2_ = nullptr;
  factory_ = nullptr;
}

Vst3FactoryInfo Vst3Module::FactoryInfo() const {
  PFactoryInfo raw{};
  if (factory_->getFactoryInfo(&raw) != kResultOk)
    throw HostError(modulePath_.string() + ": no factory information");
  return {std::string(iplug::ReadFixed(raw.vendor)), std::string(iplug::ReadFixed(raw.url)),
          std::string(iplug::ReadFixed(raw.email)), raw.flags};
}

std::vector<Vst3ClassInfo> Vst3Module::Classes() const {
  std::vector<Vst3ClassInfo> classes;
  // Indexes are the factory's own. A class that neither query returns is skipped, so the list can
  // have gaps in index.
  const int32 count = factory_->countClasses();
  for (int32 index = 0; index < count; ++index) {
    PClassInfo2 record2{};
    if (factory2_ != nullptr && factory2_->getClassInfo2(index, &record2) == kResultOk) {
      Vst3ClassInfo info = CommonClassFields(index, record2);
      info.name = std::string(iplug::ReadFixed(record2.name));
      info.classFlags = record2.classFlags;
      info.subCategories = std::string(iplug::ReadFixed(record2.subCategories));
      info.vendor = std::string(iplug::ReadFixed(record2.vendor));
      info.version = std::string(iplug::ReadFixed(record2.version));
      info.sdkVersion = std::string(iplug::ReadFixed(record2.sdkVersion));
      classes.push_back(std::move(info));
      continue;
    }
    PClassInfo record{};
    if (factory_->getClassInfo(index, &record) != kResultOk)
      continue;
    Vst3ClassInfo info = CommonClassFields(index, record);
    info.name = std::string(iplug::ReadFixed(record.name));
    classes.push_back(std::move(info));
  }
  return classes;
}

Vst3ClassInfo Vst3Module::FirstAudioModuleClass() const {
  for (Vst3ClassInfo& info : Classes()) {
    // The category is matched exactly, and the first match in factory order wins.
    if (info.category == "Audio Module Class")
      return info;
  }
  throw HostError(modulePath_.string() + ": the factory offers no audio module class");
}

} // namespace orvane::host
