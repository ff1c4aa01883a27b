// The plug-in-level suite's host calls for the VST3 binding.
#include <memory>
#include <vector>

#include "orvane_test_host.h"
#include "vst3/orvane_vst3.h"

namespace tes::test::binding {

std::unique_ptr<Orvane> MakePlugin() { return std::make_unique<OrvaneVst3>(); }

namespace {

// The suite's plug-in is the VST3 adapter's core.
OrvaneVst3& AsVst3(Orvane& plugin) { return static_cast<OrvaneVst3&>(plugin); }

} // namespace

void Open(Orvane& plugin) { AsVst3(plugin).Initialize(); }

bool Start(Orvane& plugin, double sampleRate, int blockSize) {
  return AsVst3(plugin).SetupProcessing(sampleRate, blockSize) && AsVst3(plugin).SetActive(true) &&
         AsVst3(plugin).SetProcessing(true);
}

void Stop(Orvane& plugin) {
  AsVst3(plugin).SetProcessing(false);
  AsVst3(plugin).SetActive(false);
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
  AsVst3(plugin).Process(inputs, 2, outputs, 2, frames, std::span<const iplug::ParamChange>(converted, count));
}

void CountLatencyReports(Orvane& plugin, int& counter) {
  iplug::VST3HostHooks hooks;
  hooks.latencyChanged = [&counter](int) { ++counter; };
  AsVst3(plugin).SetHostHooks(hooks);
}

std::string HostParameterName(Orvane& plugin, int index) {
  iplug::VST3ParamInfo info;
  return AsVst3(plugin).GetParamInfo(index, info) ? info.title : std::string();
}

int RebuildsForSetUp(bool rateChanged, bool blockChanged) noexcept { return rateChanged || blockChanged ? 1 : 0; }

bool HasHostBypass() noexcept { return true; }

HostShape ShapeSeenByHost(Orvane& plugin) {
  return {AsVst3(plugin).InputChannelCount(), AsVst3(plugin).OutputChannelCount(),
          AsVst3(plugin).GetParameterCount() - 1, AsVst3(plugin).GetLatencySamples()};
}

} // namespace tes::test::binding
