#pragma once
// A VST2 plug-in loaded as hosts load it: dlopen of the shared object, then its entry point,
// VSTPluginMain or, failing that, main. The destructor unloads it; close every effect first.

#include <filesystem>
#include <string>

#include "framework/vst2/vst2_abi.h"

namespace orvane::host {

using Vst2EntryProc = vst2::AEffect* (*)(vst2::HostCallback hostCallback);

// Whether `path` is a shared object that exports a VST2 entry point and no VST3 factory.
bool IsVst2Module(const std::filesystem::path& path);

class Vst2Module {
public:
  // Throws HostError naming the path and what failed.
  explicit Vst2Module(const std::filesystem::path& path);
  ~Vst2Module();
  Vst2Module(const Vst2Module&) = delete;
  Vst2Module& operator=(const Vst2Module&) = delete;

  const std::filesystem::path& ModulePath() const noexcept { return path_; }
  Vst2EntryProc Entry() const noexcept { return entry_; }
  // "VSTPluginMain" or "main".
  const std::string& EntryName() const noexcept { return entryName_; }

private:
  std::filesystem::path path_;
  void* library_ = nullptr;
  Vst2EntryProc entry_ = nullptr;
  std::string entryName_;
};

} // namespace orvane::host
