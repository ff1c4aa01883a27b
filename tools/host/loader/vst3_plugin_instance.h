/*
 * Holds a loaded module, the class info of its first audio class and the Vst3Plugin made from
 * them, plus the queue of parameter changes waiting for the processor. Plugin() exposes the
 * wrapped plug-in to callers that need more than the PluginInstance calls.
 */
#pragma once
// The command line's view of a VST3 module's first audio class.

#include <filesystem>

#include "tools/host/loader/parameter_change_list.h"
#include "tools/host/loader/plugin_instance.h"
#include "tools/host/loader/vst3_module.h"
#include "tools/host/loader/vst3_plugin.h"

namespace orvane::host {

class Vst3PluginInstance final : public PluginInstance {
public:
  explicit Vst3PluginInstance(const std::filesystem::path& path);
  Vst3PluginInstance(const Vst3PluginInstance&) = delete;
  Vst3PluginInstance& operator=(const Vst3PluginInstance&) = delete;
  ~Vst3PluginInstance() override;

  void PrintInfo(std::ostream& out) override;
  void SetParameter(const std::string& name, const std::string& value) override;
  void Start(double sampleRate, int maxBlockSize) override;
  int LatencySamples() override;
  void Process(const double* const* input, double* const* output, int frames) override;
  std::vector<std::uint8_t> SaveState() override;
  void LoadState(std::span<const std::uint8_t> bytes) override;

  Vst3Plugin& Plugin() noexcept { return *plugin_; }

private:
  // Declared before class_ and plugin_ because their initialisers read it.
  Vst3Module module_;
  Vst3ClassInfo class_;
  std::unique_ptr<Vst3Plugin> plugin_;
  ParameterChangeList pending_;
};

} // namespace orvane::host
