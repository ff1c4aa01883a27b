#include "framework/vst3/iplug_vst3.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>

namespace iplug {
namespace {

// The channel count a host's channel array stands for, or -1 when it cannot be used.
int UsableChannelCount(double* const* channels, int count) noexcept {
  if (count <= 0)
    return 0;
  if (channels == nullptr || count > IPlugVST3::kMaxProcessChannels)
    return -1;
  for (int c = 0; c < count; ++c) {
    if (channels[c] == nullptr)
      return -1;
  }
  return count;
}

void SilenceOutputs(double* const* outputs, int nOutputs, int nFrames) noexcept {
  if (outputs == nullptr || nFrames <= 0)
    return;
  const int count = std::min(nOutputs, IPlugVST3::kMaxProcessChannels);
  for (int c = 0; c < count; ++c) {
    if (outputs[c] != nullptr)
      std::fill(outputs[c], outputs[c] + nFrames, 0.0);
  }
}

} // namespace

IPlugVST3::IPlugVST3(const PluginConfig& config) : IPlugAPIBase(config), IPlugProcessor(config) {}

IPlugVST3::~IPlugVST3() = default;

void IPlugVST3::SetHostHooks(VST3HostHooks hooks) { hostHooks = std::move(hooks); }

bool IPlugVST3::Initialize() {
  ResetAllParams();
  return true;
}

void IPlugVST3::Terminate() noexcept { CloseEditor(); }

bool IPlugVST3::SetupProcessing(double sampleRate, int maxBlockSize) {
  if (!std::isfinite(sampleRate) || !(sampleRate > 0.0) || maxBlockSize <= 0)
    return false;
  SetSampleRate(sampleRate);
  SetBlockSize(std::min(maxBlockSize, kMaxDspBlockSize));
  try {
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
    if (std::isnan(change.normalized))
      continue;
    if (IParam* param = ParamAt(change.paramId)) {
      param->SetNormalized(change.normalized);
      OnParamChange(change.paramId, ParamSource::kHost, -1);
      NotifyUIOfParamChange(change.paramId, ParamSource::kHost);
    } else if (change.paramId == BypassParamId()) {
      hostBypassed.store(change.normalized >= 0.5, std::memory_order_relaxed);
    }
  }
}

void IPlugVST3::Process(double** inputs, int nInputs, double** outputs, int nOutputs, int nFrames,
                        std::span<const ParamChange> changes) noexcept {
  ApplyParamChanges(changes);
  if (nFrames < 0)
    return;
  if (nFrames == 0) {
    ProcessEmptyBlock(nInputs, nOutputs);
    return;
  }
  const int usableInputs = UsableChannelCount(inputs, nInputs);
  const int usableOutputs = UsableChannelCount(outputs, nOutputs);
  if (usableInputs < 0 || usableOutputs < 0 || (nFrames > 0 && BlockSize() <= 0)) {
    SetChannelConnections(0, 0);
    SilenceOutputs(outputs, nOutputs, nFrames);
    return;
  }
  SetChannelConnections(usableInputs, usableOutputs);

  if (UpdateHostBypass()) {
    LatencyLine().Process(inputs, usableInputs, outputs, usableOutputs, nFrames);
    return;
  }
  ProcessInPieces(inputs, usableInputs, outputs, usableOutputs, nFrames);
}

bool IPlugVST3::UpdateHostBypass() noexcept {
  const bool bypass = HostBypassed();
  if (bypass && !lastHostBypassed)
    LatencyLine().ClearFromAudioThread(); // the bypass path starts from silence, not stale audio
  lastHostBypassed = bypass;
  return bypass;
}

// Hosts send blocks of no frames to deliver parameter changes, often without buffers. The plug-in still
// gets its block (it may apply queued work at block start), with pointers it must not read.
void IPlugVST3::ProcessEmptyBlock(int nInputs, int nOutputs) noexcept {
  if (UpdateHostBypass())
    return;
  const int inputs = std::clamp(nInputs, 0, kMaxProcessChannels);
  const int outputs = std::clamp(nOutputs, 0, kMaxProcessChannels);
  double unused = 0.0;
  double* inputPointers[kMaxProcessChannels];
  double* outputPointers[kMaxProcessChannels];
  std::fill(std::begin(inputPointers), std::end(inputPointers), &unused);
  std::fill(std::begin(outputPointers), std::end(outputPointers), &unused);
  SetChannelConnections(inputs, outputs);
  ProcessBlock(inputPointers, outputPointers, 0);
}

void IPlugVST3::ProcessInPieces(double** inputs, int nInputs, double** outputs, int nOutputs,
                                int nFrames) noexcept {
  const int maxPiece = BlockSize();
  if (nFrames <= maxPiece) {
    ProcessBlock(inputs, outputs, nFrames);
    return;
  }
  double* inputPiece[kMaxProcessChannels];
  double* outputPiece[kMaxProcessChannels];
  for (int offset = 0; offset < nFrames; offset += maxPiece) {
    for (int c = 0; c < nInputs; ++c)
      inputPiece[c] = inputs[c] + offset;
    for (int c = 0; c < nOutputs; ++c)
      outputPiece[c] = outputs[c] + offset;
    ProcessBlock(inputPiece, outputPiece, std::min(maxPiece, nFrames - offset));
  }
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

bool IPlugVST3::SetState(const ByteChunk& state) {
  try {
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

void IPlugVST3::InformHostOfLatencyChange(int samples) {
  if (hostHooks.latencyChanged)
    hostHooks.latencyChanged(samples);
}

} // namespace iplug
