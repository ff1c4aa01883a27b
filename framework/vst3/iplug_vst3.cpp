/*
 * Maps each host call of the VST3 component, processor and controller onto the plug-in base
 * classes. Activation, processing and host bypass are atomic flags read across the host and audio
 * threads. Host parameter changes reach the plug-in inside Process, and editor changes leave
 * through the host hooks. Saved state is the plug-in's serialized state followed by the bypass
 * flag.
 */
#include "framework/vst3/iplug_vst3.h"

#include "framework/plug/flush_denormals_scope.h"
#include "framework/plug/param_change_route.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace iplug {

IPlugVST3::IPlugVST3(const PluginConfig& config) : IPlugAPIBase(config), IPlugProcessor(config) {}

IPlugVST3::~IPlugVST3() = default;

void IPlugVST3::SetHostHooks(VST3HostHooks hooks) { hostHooks = std::move(hooks); }

bool IPlugVST3::Initialize() {
  ResetAllParams();
  return true;
}

void IPlugVST3::Terminate() noexcept {
  // A host may terminate without switching processing and activation off first; the component it may
  // initialise again must accept a set-up as a fresh one does.
  try {
    // SetProcessing may throw from OnReset; swallowing that keeps Terminate noexcept and still
    // lets deactivation and the editor close run.
    SetProcessing(false);
  } catch (...) {
  }
  SetActive(false);
  CloseEditor();
}

bool IPlugVST3::SetupProcessing(double sampleRate, int maxBlockSize) {
  // The DSP and the binding's buffers are in use from activation on: a set-up then would pull them from
  // under a process call.
  if (IsActive() || IsProcessing())
    return false;
  if (!IsUsableSampleRate(sampleRate) || maxBlockSize <= 0)
    return false;
  SetSampleRate(sampleRate);
  SetBlockSize(std::min(maxBlockSize, kMaxDspBlockSize));
  try {
    // Runs after the new rate and size are stored, so it sees them; if it throws they stay stored
    // anyway.
    OnReset();
  } catch (...) {
    return false;
  }
  return true;
}

bool IPlugVST3::SetActive(bool isActive) noexcept {
  active.store(isActive, std::memory_order_relaxed);
  return true;
}

bool IPlugVST3::SetProcessing(bool isProcessing) {
  const FlushDenormalsScope flushDenormals;
  // The exchange returns the earlier state, so only a true-to-false transition resets: a repeated
  // stop or any start leaves the DSP alone.
  const bool wasProcessing = processing.exchange(isProcessing, std::memory_order_acq_rel);
  if (wasProcessing && !isProcessing) {
    try {
      OnReset();
    } catch (...) {
      return false;
    }
  }
  return true;
}

void IPlugVST3::ApplyParamChanges(std::span<const ParamChange> changes) noexcept {
  for (const ParamChange& change : changes) {
    if (SetParameterValueFromHost(change.paramId, change.normalized))
      continue;
    // A change that no plug-in parameter takes is checked against the bypass id; NaN is ignored,
    // and 0.5 or more turns bypass on (0.49 leaves it off).
    if (change.paramId == BypassParamId() && !std::isnan(change.normalized))
      hostBypassed.store(change.normalized >= 0.5, std::memory_order_relaxed);
  }
}

void IPlugVST3::Process(double** inputs, int nInputs, double** outputs, int nOutputs, int nFrames,
                        std::span<const ParamChange> changes) noexcept {
  const FlushDenormalsScope flushDenormals;
  // Changes are stored before delivery and the bypass is read after them, so a block's own
  // changes, bypass included, apply to that block's audio.
  ApplyParamChanges(changes);
  DeliverParamChanges();
  ProcessHostBlock(inputs, nInputs, outputs, nOutputs, nFrames, HostBypassed());
}

bool IPlugVST3::GetState(ByteChunk& state) const {
  try {
    if (!SerializeState(state))
      return false;
    state.Put<std::int32_t>(HostBypassed() ? 1 : 0);
    return true;
  } catch (...) {
    return false;
  }
}

int IPlugVST3::MaxStateBytes() const noexcept {
  constexpr int kUnbounded = 64 * 1024 * 1024; // stops a stream that never ends from eating memory
  const int document = Config().maxStateBytes;
  // For example, a bound of 1000 bytes gives 1004; a bound of 0 or below gives the 64 MiB cap.
  return document > 0 ? document + static_cast<int>(sizeof(std::int32_t)) : kUnbounded; // then the bypass flag
}

bool IPlugVST3::SetState(const ByteChunk& state) {
  try {
    const ParamChangeGroup restore(ParamChanges());
    const int flagPos = UnserializeState(state, 0);
    if (flagPos < 0)
      return false;
    std::int32_t flag = 0;
    if (state.Get(flag, flagPos) >= 0)
      hostBypassed.store(flag != 0, std::memory_order_relaxed);
    NotifyUIOfAllParamChanges(ParamSource::kPresetRecall);
    return true;
  } catch (...) {
    return false;
  }
}

void IPlugVST3::BeginInformHostOfParamChange(int paramIdx) {
  // Each hook may be empty; the call is then dropped without notice.
  if (hostHooks.beginEdit)
    hostHooks.beginEdit(paramIdx);
}

void IPlugVST3::InformHostOfParamChange(int paramIdx, double normalized) {
  if (hostHooks.performEdit)
    hostHooks.performEdit(paramIdx, normalized);
}

void IPlugVST3::EndInformHostOfParamChange(int paramIdx) {
  if (hostHooks.endEdit)
    hostHooks.endEdit(paramIdx);
}

bool IPlugVST3::PopupHostContextMenuForParam(int paramIdx, const std::vector<ParamMenuItem>& items, float x, float y,
                                             ParamMenuPick pick) {
  // False when there is no menu hook or the hook answers false.
  return hostHooks.paramContextMenu && hostHooks.paramContextMenu(paramIdx, items, x, y, std::move(pick));
}

void IPlugVST3::InformHostOfLatencyChange(int samples) {
  if (hostHooks.latencyChanged)
    hostHooks.latencyChanged(samples);
}

} // namespace iplug
