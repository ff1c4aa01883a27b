// The plug-in-level suite's host calls for the VST3 binding.
#include <vector>

#include "orvane_test_host.h"

namespace tes::test::binding {

void Open(Orvane& plugin) { plugin.Initialize(); }

bool Start(Orvane& plugin, double sampleRate, int blockSize) {
  return plugin.SetupProcessing(sampleRate, blockSize) && plugin.SetActive(true) && plugin.SetProcessing(true);
}

void Stop(Orvane& plugin) {
  plugin.SetProcessing(false);
  plugin.SetActive(false);
}

void Process(Orvane& plugin, double** inputs, double** outputs, int frames, std::span<const HostChange> changes) {
  // At most every parameter and the bypass once: room on the stack, so that the call allocates nothing.
  iplug::ParamChange converted[kNumParams + 1];
  std::size_t count = 0;
  for (const HostChange& change : changes) {
    if (count < std::size(converted)) {
      converted[count++] = {change.paramIndex, change.normalized};
    }
  }
  plugin.Process(inputs, 2, outputs, 2, frames, std::span<const iplug::ParamChange>(converted, count));
}

void CountLatencyReports(Orvane& plugin, int& counter) {
  iplug::VST3HostHooks hooks;
  hooks.latencyChanged = [&counter](int) { ++counter; };
  plugin.SetHostHooks(hooks);
}

std::string HostParameterName(Orvane& plugin, int index) {
  iplug::VST3ParamInfo info;
  return plugin.GetParamInfo(index, info) ? info.title : std::string();
}

int RebuildsForSetUp(bool rateChanged, bool blockChanged) noexcept { return rateChanged || blockChanged ? 1 : 0; }

bool HasHostBypass() noexcept { return true; }

HostShape ShapeSeenByHost(Orvane& plugin) {
  return {plugin.InputChannelCount(), plugin.OutputChannelCount(), plugin.GetParameterCount() - 1,
          plugin.GetLatencySamples()};
}

} // namespace tes::test::binding
