#pragma once
// A VST3 module loaded as hosts load it: dlopen of the bundle's shared object, ModuleEntry, then the
// factory from GetPluginFactory. The destructor releases the factory, calls ModuleExit and unloads.

#include <filesystem>
#include <string>
#include <vector>

#include "framework/vst3/abi/factory.h"

namespace orvane::host {

struct Vst3FactoryInfo {
  std::string vendor;
  std::string url;
  std::string email;
  Steinberg::int32 flags = 0;
};

struct Vst3ClassInfo {
  int index = 0;
  Steinberg::InterfaceId cid{};
  Steinberg::int32 cardinality = 0;
  std::string category;
  std::string name;
  Steinberg::uint32 classFlags = 0;
  std::string subCategories;
  std::string vendor;
  std::string version;
  std::string sdkVersion;
};

// The shared object inside a bundle folder (NAME.vst3/Contents/x86_64-linux/NAME.so), or `path` itself when
// it names a shared object. Throws HostError when the path is missing or is no VST3 bundle.
std::filesystem::path Vst3ModulePath(const std::filesystem::path& path);

// "0DE7AEF2..." : the 32 hex digits hosts print for a class identifier.
std::string FormatClassId(const Steinberg::InterfaceId& cid);

class Vst3Module {
public:
  // Throws HostError naming the path and what failed.
  explicit Vst3Module(const std::filesystem::path& bundleOrModule);
  ~Vst3Module();
  Vst3Module(const Vst3Module&) = delete;
  Vst3Module& operator=(const Vst3Module&) = delete;

  const std::filesystem::path& ModulePath() const noexcept { return modulePath_; }
  Steinberg::IPluginFactory* Factory() const noexcept { return factory_; }
  // The newest factory interface the module offers (null if it has no IPluginFactory2 or 3).
  Steinberg::IPluginFactory2* Factory2() const noexcept { return factory2_; }
  Steinberg::IPluginFactory3* Factory3() const noexcept { return factory3_; }
  // The module's exported entry, for callers that want to see how it hands out factories.
  Steinberg::GetFactoryProc GetFactoryEntry() const noexcept { return getFactory_; }

  // Gives back this host's references to the factory (as a host does before unloading); Factory() and the
  // class queries must not be used afterwards. The module stays loaded until destruction.
  void ReleaseFactory() noexcept;

  Vst3FactoryInfo FactoryInfo() const;
  std::vector<Vst3ClassInfo> Classes() const;
  // The first class of category "Audio Module Class". Throws HostError when there is none.
  Vst3ClassInfo FirstAudioModuleClass() const;

private:
  std::filesystem::path modulePath_;
  void* library_ = nullptr;
  Steinberg::ModuleExitFunc moduleExit_ = nullptr;
  Steinberg::GetFactoryProc getFactory_ = nullptr;
  Steinberg::IPluginFactory* factory_ = nullptr;
  Steinberg::IPluginFactory2* factory2_ = nullptr;
  Steinberg::IPluginFactory3* factory3_ = nullptr;
};

} // namespace orvane::host
