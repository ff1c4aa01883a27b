/*
 * Owns a Vst2Module and the Vst2Plugin made from it, in that member order. The effect is therefore
 * created after the module loads and destroyed before it unloads. The PluginInstance calls forward
 * to the plug-in, and Plugin exposes it for VST2-specific calls.
 */
#pragma once
// The command line's view of a VST2 plug-in's effect.

#include <filesystem>
#include <memory>

#include "tools/host/loader/plugin_instance.h"
#include "tools/host/loader/vst2_module.h"
#include "tools/host/loader/vst2_plugin.h"

namespace orvane::host {

class Vst2PluginInstance final : public PluginInstance {
public:
  explicit Vst2PluginInstance(const std::filesystem::path& path);
  Vst2PluginInstance(const Vst2PluginInstance&) = delete;
  Vst2PluginInstance& operator=(const Vst2PluginInstance&) = delete;
  ~Vst2PluginInstance() override;

  void PrintInfo(std::ostream& out) override;
  void SetParameter(const std::string& name, const std::string& value) override;
  void Start(double sampleRate, int maxBlockSize) override;
  int LatencySamples() override;
  void Process(const double* const* input, double* const* output, int frames) override;
  std::vector<std::uint8_t> SaveState() override;
  void LoadState(std::span<const std::uint8_t> bytes) override;

  Vst2Plugin& Plugin() noexcept { return *plugin_; }

private:
  Vst2Module module_;
  std::unique_ptr<Vst2Plugin> plugin_;
};

} // namespace orvane::host
