#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "framework/vst3/vst3_host_hooks.h"
#include "plugin/orvane.h"

namespace tes::test {

struct StereoSignal {
  std::vector<double> left;
  std::vector<double> right;
};

// Drives the plug-in the way a VST3 host does: initialise, set up, activate, then blocks through the
// binding's process call, counting what the audio thread allocates.
class OrvaneTestHost {
public:
  OrvaneTestHost(double sampleRate, int blockSize);

  Orvane& Plugin() noexcept { return *plugin; }
  int Latency() const noexcept { return plugin->GetLatencySamples(); }

  // The host's automation: a plain value for a parameter, or the host bypass, sent with the next block.
  void QueueParam(ParamIndex index, double plainValue);
  void QueueHostBypass(bool on);

  // Runs the whole signal in host blocks of the set-up size (the last one shorter).
  StereoSignal Run(const StereoSignal& input);
  StereoSignal Run(const std::vector<double>& mono) { return Run(StereoSignal{mono, mono}); }

  // operator new calls made inside the binding's process calls so far.
  std::size_t AudioThreadAllocations() const noexcept { return allocations; }

private:
  std::unique_ptr<Orvane> plugin;
  int blockSize;
  std::vector<iplug::ParamChange> pendingChanges;
  std::size_t allocations = 0;
};

// The signal delayed by `frames` samples, zeros first, same length.
std::vector<double> Delayed(const std::vector<double>& signal, std::size_t frames);

} // namespace tes::test
