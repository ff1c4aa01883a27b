#pragma once
// A loaded plug-in as the command line sees it, whatever its format. The VST3 and VST2 loaders implement it;
// a loader for another format adds its own implementation and a branch in OpenPlugin.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace orvane::host {

class PluginInstance {
public:
  virtual ~PluginInstance() = default;

  // Factory, class, buses, parameters (ranges and defaults) and latency, as readable text.
  virtual void PrintInfo(std::ostream& out) = 0;
  // Sets a parameter by its name (or id) to a plain value or a text the plug-in understands; it reaches
  // the processor with the next block. Throws HostError for an unknown parameter or a bad value.
  virtual void SetParameter(const std::string& name, const std::string& value) = 0;
  // Prepares stereo processing at this rate and largest block, and delivers pending parameter changes.
  virtual void Start(double sampleRate, int maxBlockSize) = 0;
  virtual int LatencySamples() = 0;
  // One stereo block of at most maxBlockSize frames.
  virtual void Process(const double* const* input, double* const* output, int frames) = 0;
  virtual std::vector<std::uint8_t> SaveState() = 0;
  virtual void LoadState(std::span<const std::uint8_t> bytes) = 0;
};

// Opens the plug-in at `path`: a VST3 bundle folder (or its shared object), or a VST2 plug-in's shared
// object. Throws HostError.
std::unique_ptr<PluginInstance> OpenPlugin(const std::filesystem::path& path);

} // namespace orvane::host
