/*
 * Adapts the plug-in to a VST2 host through the effect record built in the constructor, whose
 * object pointer leads the entry points back here via FromEffect. The host's sample rate and block
 * size are stored first and reach the processor through ApplySetup, which runs only while
 * MainsOn() reads false. Float audio is converted through one double buffer sized by ApplySetup,
 * in pieces of the set-up block size; double audio goes straight through. State travels as an
 * 8-byte header plus SerializeState, and every call back to the host goes through CallHost.
 */
#include "framework/vst2/iplug_vst2.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/plug/clean_samples.h"
#include "framework/plug/flush_denormals_scope.h"
#include "framework/plug/param_change_route.h"
#include "framework/text/fixed_text.h"
#include "framework/vst2/vst2_editor.h"
#include "framework/vst2/vst2_effect_entries.h"

namespace iplug {
namespace {

// Does nothing for a null array or no frames; null channels are skipped.
template <typename Sample>
void SilenceOutputs(Sample* const* outputs, int nOutputs, int nFrames) noexcept {
  if (outputs == nullptr || nFrames <= 0)
    return;
  for (int c = 0; c < nOutputs; ++c) {
    if (outputs[c] != nullptr)
      std::fill(outputs[c], outputs[c] + nFrames, Sample{});
  }
}

// No channels need no array, so a null array passes when the count is 0.
template <typename Sample>
bool AllChannelsPresent(Sample* const* channels, int count) noexcept {
  if (count <= 0)
    return true;
  if (channels == nullptr)
    return false;
  return std::all_of(channels, channels + count, [](const Sample* channel) { return channel != nullptr; });
}

} // namespace

// The stored set-up starts from the processor's current values, so ApplySetup before any host call
// reapplies them.
IPlugVST2::IPlugVST2(const PluginConfig& config, vst2::HostCallback callback)
    : IPlugAPIBase(config), IPlugProcessor(config), hostCallback(callback), hostSampleRate(SampleRate()),
      hostBlockSize(BlockSize()) {
  effect.magic = vst2::kEffectMagic;
  effect.object = this;
  effect.uniqueID = config.uniqueId;
  effect.version = HostVersion(config.vendorVersion);
  effect.numParams = ParamCount();
  // Hosts always see at least one program, even without presets.
  effect.numPrograms = std::max(PresetCount(), 1);
  effect.numInputs = InputChannelCount();
  effect.numOutputs = OutputChannelCount();
  effect.initialDelay = GetLatency();
  effect.ioRatio = 1.0f;
  effect.flags = vst2::kFlagCanReplacing | vst2::kFlagCanDoubleReplacing;
  // With the program-chunk flag hosts save and restore the whole state through the chunk opcodes (settings
  // that are no parameters included); without it, parameter values only.
  if (config.stateChunks)
    effect.flags |= vst2::kFlagProgramChunks;
  if (config.hasEditor)
    effect.flags |= vst2::kFlagHasEditor;
  // Built whether or not the editor flag is set.
  editor = std::make_unique<Vst2Editor>(*this);
  vst2::InstallEffectEntries(effect);
}

// The editor's window goes before the rest of the plug-in.
IPlugVST2::~IPlugVST2() { editor.reset(); }

IPlugVST2* IPlugVST2::FromEffect(vst2::AEffect* record) noexcept {
  // The magic check keeps records that are not ours from being cast.
  if (record == nullptr || record->magic != vst2::kEffectMagic || record->object == nullptr)
    return nullptr;
  return static_cast<IPlugVST2*>(record->object);
}

std::intptr_t IPlugVST2::CallHost(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                                  float opt) noexcept {
  if (hostCallback == nullptr)
    return 0;
  // An exception must not cross into the host, so it becomes 0.
  try {
    return hostCallback(&effect, opcode, index, value, ptr, opt);
  } catch (...) {
    return 0;
  }
}

std::int32_t IPlugVST2::HostVersion(std::int32_t packed) noexcept {
  const auto bits = static_cast<std::uint32_t>(packed);
  // Packed 0x00010203 gives 1 x 10000 + 2 x 100 + 3 = 10203.
  return static_cast<std::int32_t>((bits >> 16) * 10000 + ((bits >> 8) & 0xff) * 100 + (bits & 0xff));
}

void IPlugVST2::Open() {
  if (opened)
    return;
  opened = true;
  ResetAllParams();
}

bool IPlugVST2::SetHostSampleRate(double rate) {
  if (!IsUsableSampleRate(rate))
    return false;
  hostSampleRate = rate;
  if (!MainsOn())
    ApplySetup();
  return true;
}

bool IPlugVST2::SetHostBlockSize(std::intptr_t frames) {
  if (frames <= 0)
    return false;
  // A host block above kMaxDspBlockSize is stored as kMaxDspBlockSize; longer process calls are
  // then split into pieces.
  hostBlockSize = static_cast<int>(std::min<std::intptr_t>(frames, kMaxDspBlockSize));
  if (!MainsOn())
    ApplySetup();
  return true;
}

// In both branches ApplySetup runs while MainsOn() reads false.
void IPlugVST2::SetMainsOn(bool on) {
  if (on) {
    ApplySetup();
    mainsOn.store(true, std::memory_order_relaxed);
  } else {
    mainsOn.store(false, std::memory_order_relaxed);
    ApplySetup();
  }
}

// host thread, processing stopped. Sizes the conversion buffers before the plug-in rebuilds, so that a
// failing rebuild still leaves buffers that match BlockSize().
void IPlugVST2::ApplySetup() {
  SetSampleRate(hostSampleRate);
  SetBlockSize(hostBlockSize);
  // Reallocates only when the frame count changes; 2 in and 2 out at 512 frames is 2048 doubles.
  if (conversionFrames != hostBlockSize) {
    conversionBuffer.assign(static_cast<std::size_t>(InputChannelCount() + OutputChannelCount()) *
                                static_cast<std::size_t>(hostBlockSize),
                            0.0);
    conversionFrames = hostBlockSize;
  }
  OnReset();
}

void IPlugVST2::SetParameterFromHost(int index, double normalized) noexcept {
  const FlushDenormalsScope flushDenormals;
  // std::clamp would return a NaN unchanged, so NaN is dropped here instead.
  if (!std::isnan(normalized))
    SetParameterValueFromHost(index, std::clamp(normalized, 0.0, 1.0));
}

float IPlugVST2::GetParameterForHost(int index) const noexcept {
  const IParam* param = ParamAt(index);
  return param == nullptr ? 0.0f : static_cast<float>(param->GetNormalized());
}

bool IPlugVST2::SetProgram(int index) {
  if (index < 0 || index >= ProgramCount())
    return false;
  // Hosts select the current program again after restoring a chunk; that must not undo the restore.
  if (index == currentProgram)
    return true;
  currentProgram = index;
  RestorePreset(index);
  return true;
}

const char* IPlugVST2::ProgramName(int index) const noexcept {
  const PresetSlot* slot = PresetAt(index);
  return slot == nullptr ? "" : slot->name.c_str();
}

void IPlugVST2::SetCurrentProgramName(const char* name) {
  if (PresetSlot* slot = PresetAt(currentProgram); slot != nullptr && name != nullptr)
    slot->name.assign(ReadFixed(name, vst2::kMaxProgNameLen - 1));
}

const ByteChunk& IPlugVST2::GetChunk() {
  // The member keeps the returned bytes alive for the host; clearing on failure leaves size 0.
  chunkForHost.Clear();
  try {
    chunkForHost.Put(kChunkMarker);
    chunkForHost.Put(Config().vendorVersion);
    if (!SerializeState(chunkForHost))
      chunkForHost.Clear();
  } catch (...) {
    chunkForHost.Clear();
  }
  return chunkForHost;
}

bool IPlugVST2::SetChunk(const void* data, std::intptr_t size) {
  if (data == nullptr || size <= 0 || size > kMaxChunkSize)
    return false;
  // Longer than any chunk we write: refused before a copy or a parse.
  const int document = Config().maxStateBytes;
  // With maxStateBytes of 1000, anything above 1008 bytes is refused.
  if (document > 0 && size > kChunkHeaderSize + document)
    return false;
  try {
    ByteChunk chunk;
    chunk.PutBytes(data, static_cast<int>(size));
    std::int32_t marker = 0;
    // Without a readable marker the whole chunk is taken as state from offset 0.
    const bool hasHeader = size >= kChunkHeaderSize && chunk.Get(marker, 0) > 0 && marker == kChunkMarker;
    const ParamChangeGroup restore(ParamChanges());
    return UnserializeState(chunk, hasHeader ? kChunkHeaderSize : 0) > 0;
  } catch (...) {
    return false;
  }
}

void IPlugVST2::ProcessFloat(float** inputs, float** outputs, int nFrames) noexcept {
  const FlushDenormalsScope flushDenormals;
  // Changes are delivered even when the call carries no frames.
  DeliverParamChanges();
  const int nInputs = InputChannelCount();
  const int nOutputs = OutputChannelCount();
  if (nFrames <= 0)
    return;
  // conversionFrames stays 0 until ApplySetup has run once.
  if (conversionFrames <= 0 || !AllChannelsPresent(inputs, nInputs) || !AllChannelsPresent(outputs, nOutputs)) {
    SilenceOutputs(outputs, nOutputs, nFrames);
    return;
  }
  // Stack arrays keep the audio path free of allocation.
  double* in[kMaxProcessChannels];
  double* out[kMaxProcessChannels];
  for (int c = 0; c < nInputs; ++c)
    in[c] = ConversionChannel(c);
  for (int c = 0; c < nOutputs; ++c)
    out[c] = ConversionChannel(nInputs + c);
  // The conversion buffers hold one set-up block; the host's block goes through them in pieces.
  for (int done = 0; done < nFrames; done += conversionFrames) {
    const int frames = std::min(conversionFrames, nFrames - done);
    for (int c = 0; c < nInputs; ++c)
      std::copy(inputs[c] + done, inputs[c] + done + frames, in[c]);
    ProcessHostBlock(in, nInputs, out, nOutputs, frames, false);
    for (int c = 0; c < nOutputs; ++c)
      std::transform(out[c], out[c] + frames, outputs[c] + done, ToCleanFloat);
  }
}

void IPlugVST2::ProcessDouble(double** inputs, double** outputs, int nFrames) noexcept {
  const FlushDenormalsScope flushDenormals;
  DeliverParamChanges();
  if (nFrames <= 0)
    return;
  // The host's double arrays go straight to the processor in one call, with no conversion or
  // splitting.
  ProcessHostBlock(inputs, InputChannelCount(), outputs, OutputChannelCount(), nFrames, false);
}

double* IPlugVST2::ConversionChannel(int channel) noexcept {
  // Inputs come first, then outputs, each conversionFrames long; with 512 frames, channel 2 starts
  // at 1024.
  return conversionBuffer.data() + static_cast<std::size_t>(channel) * static_cast<std::size_t>(conversionFrames);
}

void IPlugVST2::BeginInformHostOfParamChange(int paramIdx) { CallHost(vst2::audioMasterBeginEdit, paramIdx); }

void IPlugVST2::InformHostOfParamChange(int paramIdx, double normalized) {
  CallHost(vst2::audioMasterAutomate, paramIdx, 0, nullptr, static_cast<float>(normalized));
}

void IPlugVST2::EndInformHostOfParamChange(int paramIdx) { CallHost(vst2::audioMasterEndEdit, paramIdx); }

void IPlugVST2::InformHostOfLatencyChange(int samples) {
  // Hosts may read the field while we write it; the store must not tear.
  std::atomic_ref<std::int32_t>(effect.initialDelay).store(samples, std::memory_order_relaxed);
  // Tells the host that the delay field changed.
  CallHost(vst2::audioMasterIOChanged);
}

} // namespace iplug
