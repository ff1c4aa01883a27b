// The plug-in-level suite's host calls for the VST2 binding, made through the effect record as VST2 hosts
// make them.
#include <memory>

#include "framework/vst2/vst2_abi.h"
#include "orvane_test_host.h"
#include "vst2/orvane_vst2.h"

namespace tes::test::binding {

std::unique_ptr<Orvane> MakePlugin() { return std::make_unique<OrvaneVst2>(); }

namespace {

// The suite's plug-in is the VST2 adapter's core.
OrvaneVst2& AsVst2(Orvane& plugin) { return static_cast<OrvaneVst2&>(plugin); }

vst2::IntPtr Dispatch(Orvane& plugin, vst2::Int32 opcode, vst2::Int32 index = 0, vst2::IntPtr value = 0,
                      void* ptr = nullptr, float opt = 0.0f) {
  vst2::AEffect* effect = AsVst2(plugin).Effect();
  return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

// The host's callback: counts I/O changes into the counter the host keeps in its reserved field.
vst2::IntPtr CountingHost(vst2::AEffect* effect, vst2::Int32 opcode, vst2::Int32, vst2::IntPtr, void*, float) {
  if (opcode == vst2::audioMasterVersion) {
    return vst2::kVstVersion;
  }
  if (opcode == vst2::audioMasterIOChanged && effect != nullptr && effect->resvd1 != 0) {
    ++*reinterpret_cast<int*>(effect->resvd1);
  }
  return 0;
}

} // namespace

void Open(Orvane& plugin) { Dispatch(plugin, vst2::effOpen); }

bool Start(Orvane& plugin, double sampleRate, int blockSize) {
  Dispatch(plugin, vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
  Dispatch(plugin, vst2::effSetBlockSize, 0, blockSize);
  Dispatch(plugin, vst2::effMainsChanged, 0, 1);
  return AsVst2(plugin).BlockSize() == blockSize && AsVst2(plugin).SampleRate() == static_cast<float>(sampleRate);
}

void Stop(Orvane& plugin) { Dispatch(plugin, vst2::effMainsChanged, 0, 0); }

void Process(Orvane& plugin, double** inputs, double** outputs, int frames, std::span<const HostChange> changes) {
  vst2::AEffect* effect = AsVst2(plugin).Effect();
  for (const HostChange& change : changes) {
    effect->setParameter(effect, change.paramIndex, static_cast<float>(change.normalized));
  }
  effect->processDoubleReplacing(effect, inputs, outputs, frames);
}

void CountLatencyReports(Orvane& plugin, int& counter) {
  AsVst2(plugin).Effect()->resvd1 = reinterpret_cast<vst2::IntPtr>(&counter);
  AsVst2(plugin).SetHostCallback(CountingHost);
}

std::string HostParameterName(Orvane& plugin, int index) {
  char name[64] = {}; // what hosts pass: far more than the interface's 8 bytes
  Dispatch(plugin, vst2::effGetParamName, index, 0, name);
  return name;
}

int RebuildsForSetUp(bool rateChanged, bool blockChanged) noexcept {
  return (rateChanged ? 1 : 0) + (blockChanged ? 1 : 0);
}

bool HasHostBypass() noexcept { return false; }

HostShape ShapeSeenByHost(Orvane& plugin) {
  const vst2::AEffect& effect = *AsVst2(plugin).Effect();
  return {effect.numInputs, effect.numOutputs, effect.numParams, effect.initialDelay};
}

} // namespace tes::test::binding
