// IAudioProcessor: set-up, latency and the process call, 64-bit straight through, 32-bit converted.

#include <algorithm>
#include <cmath>

#include "framework/plug/clean_samples.h"
#include "framework/plug/flush_denormals_scope.h"
#include "framework/vst3/vst3_adapter.h"
#include "framework/vst3/vst3_guard.h"

namespace iplug::vst3 {

using namespace Steinberg;

namespace {

// An audio bus's channel pointers, or none when the host gave no usable bus.
template <class Sample>
Sample** ChannelsOf(const Vst::AudioBusBuffers* buses, int32 busCount) noexcept {
  if (buses == nullptr || busCount < 1)
    return nullptr;
  if constexpr (sizeof(Sample) == sizeof(double)) {
    return buses[0].channelBuffers64;
  } else {
    return buses[0].channelBuffers32;
  }
}

int ChannelCountOf(const Vst::AudioBusBuffers* buses, int32 busCount) noexcept {
  return buses == nullptr || busCount < 1 ? 0 : std::max(0, buses[0].numChannels);
}

void SilenceFloat(float* const* outputs, int nOutputs, int frames) noexcept {
  if (outputs == nullptr)
    return;
  for (int c = 0; c < nOutputs; ++c) { // every channel the host passed, however many
    if (outputs[c] != nullptr)
      std::fill(outputs[c], outputs[c] + frames, 0.0f);
  }
}

} // namespace

tresult VST3Adapter::setBusArrangements(Vst::SpeakerArrangement* inputs, int32 numIns, Vst::SpeakerArrangement* outputs,
                                        int32 numOuts) {
  if (numIns < 0 || numOuts < 0 || (numIns > 0 && inputs == nullptr) || (numOuts > 0 && outputs == nullptr)) {
    return kInvalidArgument;
  }
  // Stereo in, stereo out, nothing else: anything else is refused and the buses stay stereo.
  const bool stereo =
      numIns == 1 && numOuts == 1 && inputs[0] == Vst::SpeakerArr::kStereo && outputs[0] == Vst::SpeakerArr::kStereo;
  return stereo ? kResultTrue : kResultFalse;
}

tresult VST3Adapter::getBusArrangement(Vst::BusDirection direction, int32 index, Vst::SpeakerArrangement* arrangement) {
  if (arrangement == nullptr || (direction != Vst::kInput && direction != Vst::kOutput) || index != 0) {
    return kInvalidArgument;
  }
  *arrangement = Vst::SpeakerArr::kStereo;
  return kResultOk;
}

tresult VST3Adapter::canProcessSampleSize(int32 symbolicSampleSize) {
  return symbolicSampleSize == Vst::kSample32 || symbolicSampleSize == Vst::kSample64 ? kResultTrue : kResultFalse;
}

uint32 VST3Adapter::getLatencySamples() { return static_cast<uint32>(std::max(0, plug->GetLatencySamples())); }

// The output runs on for the look-ahead after the input stops: the tail is the latency.
uint32 VST3Adapter::getTailSamples() { return getLatencySamples(); }

tresult VST3Adapter::setupProcessing(Vst::ProcessSetup* setup) {
  if (setup == nullptr)
    return kInvalidArgument;
  if (setup->symbolicSampleSize != Vst::kSample32 && setup->symbolicSampleSize != Vst::kSample64)
    return kResultFalse;
  // The conversion buffers are in use from activation on: set-up waits until the host deactivates.
  if (plug->IsActive() || plug->IsProcessing())
    return kResultFalse;
  return Guarded([&] {
    if (!plug->SetupProcessing(setup->sampleRate, setup->maxSamplesPerBlock))
      return kResultFalse;
    sampleSize = setup->symbolicSampleSize;
    const auto frames = static_cast<std::size_t>(std::max(0, plug->BlockSize()));
    for (auto& channel : floatInput)
      channel.assign(frames, 0.0);
    for (auto& channel : floatOutput)
      channel.assign(frames, 0.0);
    return kResultOk;
  });
}

tresult VST3Adapter::setProcessing(TBool state) {
  return Guarded([&] { return plug->SetProcessing(state != 0) ? kResultOk : kInternalError; });
}

int VST3Adapter::CollectParamChanges(Vst::IParameterChanges* changes) noexcept {
  if (changes == nullptr)
    return 0;
  const int32 queues = changes->getParameterCount();
  int count = 0;
  for (int32 q = 0; q < queues; ++q) {
    Vst::IParamValueQueue* queue = changes->getParameterData(q);
    if (queue == nullptr)
      continue;
    // Queues of ids we do not have take no room, however many a host sends.
    const Vst::ParamID id = queue->getParameterId();
    if (!KnownParamId(id))
      continue;
    const int32 points = queue->getPointCount();
    if (points <= 0)
      continue;
    int32 offset = 0;
    Vst::ParamValue value = 0;
    // The block is processed at one parameter state: the queue's last point is the value it ends with.
    if (queue->getPoint(points - 1, &offset, &value) != kResultOk || !std::isfinite(value))
      continue;
    const ParamChange change{static_cast<int>(id), std::clamp(value, 0.0, 1.0)};
    // One entry per parameter (a host repeating one ends with its last queue), so every known parameter fits.
    const auto end = paramChanges.begin() + count;
    const auto same =
        std::find_if(paramChanges.begin(), end, [&](const ParamChange& c) { return c.paramId == change.paramId; });
    if (same != end)
      *same = change;
    else if (count < kMaxParamChangesPerBlock)
      paramChanges[static_cast<std::size_t>(count++)] = change;
  }
  return count;
}

tresult VST3Adapter::process(Vst::ProcessData* data) { // audio thread
  if (data == nullptr)
    return kInvalidArgument;
  const FlushDenormalsScope flushDenormals;
  try {
    const int nChanges = CollectParamChanges(data->inputParameterChanges);
    const std::span<const ParamChange> changes(paramChanges.data(), static_cast<std::size_t>(nChanges));
    const int frames = std::max(0, data->numSamples);
    if (frames == 0) {
      // A flush: parameter changes only, no audio.
      plug->Process(nullptr, 0, nullptr, 0, 0, changes);
      return kResultOk;
    }
    if (data->symbolicSampleSize == Vst::kSample64) {
      plug->Process(ChannelsOf<double>(data->inputs, data->numInputs), ChannelCountOf(data->inputs, data->numInputs),
                    ChannelsOf<double>(data->outputs, data->numOutputs),
                    ChannelCountOf(data->outputs, data->numOutputs), frames, changes);
      return kResultOk;
    }
    if (data->symbolicSampleSize != Vst::kSample32)
      return kInvalidArgument;
    ProcessFloat(*data, nChanges);
    return kResultOk;
  } catch (...) {
    return kInternalError;
  }
}

void VST3Adapter::ProcessFloat(const Vst::ProcessData& data, int nChanges) noexcept {
  const std::span<const ParamChange> changes(paramChanges.data(), static_cast<std::size_t>(nChanges));
  const int frames = data.numSamples;
  float** inputs = ChannelsOf<float>(data.inputs, data.numInputs);
  float** outputs = ChannelsOf<float>(data.outputs, data.numOutputs);
  const int nInputs = ChannelCountOf(data.inputs, data.numInputs);
  const int nOutputs = ChannelCountOf(data.outputs, data.numOutputs);
  const int piece = static_cast<int>(floatInput[0].size());

  bool usable = piece > 0 && nInputs <= kMaxFloatChannels && nOutputs <= kMaxFloatChannels &&
                (nInputs == 0 || inputs != nullptr) && (nOutputs == 0 || outputs != nullptr);
  for (int c = 0; usable && c < nInputs; ++c)
    usable = inputs[c] != nullptr;
  for (int c = 0; usable && c < nOutputs; ++c)
    usable = outputs[c] != nullptr;
  if (!usable) {
    // Still hand over the parameter changes, then answer silence.
    plug->Process(nullptr, 0, nullptr, 0, 0, changes);
    SilenceFloat(outputs, nOutputs, frames);
    return;
  }

  double* in[kMaxFloatChannels] = {floatInput[0].data(), floatInput[1].data()};
  double* out[kMaxFloatChannels] = {floatOutput[0].data(), floatOutput[1].data()};
  for (int offset = 0; offset < frames; offset += piece) {
    const int count = std::min(piece, frames - offset);
    for (int c = 0; c < nInputs; ++c)
      std::copy_n(inputs[c] + offset, count, in[c]);
    // Changes belong to the block's first piece only.
    plug->Process(in, nInputs, out, nOutputs, count, offset == 0 ? changes : std::span<const ParamChange>());
    for (int c = 0; c < nOutputs; ++c) {
      std::transform(out[c], out[c] + count, outputs[c] + offset, ToCleanFloat);
    }
  }
}

} // namespace iplug::vst3
