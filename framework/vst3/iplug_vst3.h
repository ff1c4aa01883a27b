#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "framework/plug/byte_chunk.h"
#include "framework/plug/iplug_api_base.h"
#include "framework/plug/iplug_processor.h"
#include "framework/vst3/vst3_host_hooks.h"

namespace iplug {

// A parameter as the host's controller interface describes it.
struct VST3ParamInfo {
  int id = 0;
  std::string title;
  std::string units;
  int stepCount = 0; // 0: continuous
  double defaultNormalized = 0.0;
  bool canAutomate = true;
  bool isBypass = false;
};

// The VST3 plug-in as plain C++: one object that is component, audio processor and edit controller, with
// a method per host call. The binary-interface layer checks the host's pointers, converts its data into
// these arguments and answers with what these return. Parameters have ids equal to their indices; the
// host-bypass parameter follows them (id ParamCount()).
class IPlugVST3 : public virtual IPlugAPIBase, public virtual IPlugProcessor {
public:
  explicit IPlugVST3(const PluginConfig& config);
  IPlugVST3(const IPlugVST3&) = delete;
  IPlugVST3& operator=(const IPlugVST3&) = delete;
  ~IPlugVST3() override;

  // host thread, before Initialize
  void SetHostHooks(VST3HostHooks hooks);

  // host thread: IComponent::initialize. Tells the plug-in every parameter (OnParamChange and
  // OnParamChangeUI with kReset). Answers true.
  bool Initialize();
  // host thread: IComponent::terminate. Stops processing and deactivates (hosts may skip both), closes an
  // open editor. Initialize and SetupProcessing work afterwards as on a fresh component.
  void Terminate() noexcept;

  // host thread, inactive: IAudioProcessor::setupProcessing. Refuses (false, nothing changed) while active
  // or processing, a rate that is not finite and above 0 and a block size of 0 or below. Stores the rate
  // and min(maxBlockSize, kMaxDspBlockSize), then OnReset. False when OnReset throws.
  bool SetupProcessing(double sampleRate, int maxBlockSize);
  // host thread: IComponent::setActive.
  bool SetActive(bool active) noexcept;
  bool IsActive() const noexcept { return active.load(std::memory_order_relaxed); }
  // host or audio thread: IAudioProcessor::setProcessing. Stopping runs OnReset (which leaves an unchanged
  // set-up alone without allocating or locking). False when it throws.
  bool SetProcessing(bool processing);
  bool IsProcessing() const noexcept { return processing.load(std::memory_order_relaxed); }

  // audio thread: IAudioProcessor::process. Stores the block's parameter changes (SetParameterValueFromHost),
  // delivers every change recorded since the last call (DeliverParamChanges), then the audio through
  // ProcessHostBlock with the host bypass. Allocates nothing.
  void Process(double** inputs, int nInputs, double** outputs, int nOutputs, int nFrames,
               std::span<const ParamChange> changes) noexcept;

  // host thread: IComponent::getState. The plug-in's state (SerializeState), then the host-bypass flag as
  // a 32-bit integer (1 on, 0 off). False when SerializeState fails or throws.
  bool GetState(ByteChunk& state) const;
  // host thread: IComponent::setState. UnserializeState from 0, then the flag at the position it answers
  // (a missing flag leaves the bypass as it is). False when UnserializeState fails or throws.
  bool SetState(const ByteChunk& state);
  // any thread: the longest state GetState writes, so that setState can refuse a longer one before reading
  // it all; far beyond any state when the plug-in names no bound of its own.
  int MaxStateBytes() const noexcept;

  // any thread: IAudioProcessor::getLatencySamples.
  int GetLatencySamples() const noexcept { return GetLatency(); }
  // any thread
  bool HostBypassed() const noexcept { return hostBypassed.load(std::memory_order_relaxed); }
  int BypassParamId() const noexcept { return ParamCount(); }

  // Edit controller, host thread.
  int GetParameterCount() const noexcept { return ParamCount() + 1; }
  bool GetParamInfo(int index, VST3ParamInfo& info) const;
  double GetParamNormalized(int paramId) const noexcept;
  // Stores the value and lets the editor show it; the audio side hears of host changes through Process.
  bool SetParamNormalized(int paramId, double normalized) noexcept;
  // The value's text without the unit; empty for an unknown id.
  std::string GetParamStringByValue(int paramId, double normalized) const;
  std::optional<double> GetParamValueByString(int paramId, std::string_view text) const;
  double NormalizedParamToPlain(int paramId, double normalized) const noexcept;
  double PlainParamToNormalized(int paramId, double plain) const noexcept;

  // UI thread: the host's context menu for the parameter, where the host offers one (IComponentHandler3).
  bool PopupHostContextMenuForParam(int paramIdx, const std::vector<ParamMenuItem>& items, float x, float y,
                                    ParamMenuPick pick) override;

protected:
  void BeginInformHostOfParamChange(int paramIdx) override;
  void InformHostOfParamChange(int paramIdx, double normalized) override;
  void EndInformHostOfParamChange(int paramIdx) override;
  void InformHostOfLatencyChange(int samples) override;

private:
  void ApplyParamChanges(std::span<const ParamChange> changes) noexcept;

  VST3HostHooks hostHooks;
  std::atomic<bool> active{false};
  std::atomic<bool> processing{false};
  std::atomic<bool> hostBypassed{false};
};

} // namespace iplug
