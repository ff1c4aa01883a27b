#pragma once
// The ProcessData of one stereo block as a host builds it: one input bus and one output bus of two
// channels each, in the sample size of `Sample`. The record points into itself, so it stays where it is.

#include "framework/vst3/abi/audio_processor.h"

namespace orvane::host {

template <class Sample>
class StereoBlock {
public:
  StereoBlock(const Sample* const* input, Sample* const* output, int frames,
              Steinberg::Vst::IParameterChanges* changes) noexcept
      : inputs{const_cast<Sample*>(input[0]), const_cast<Sample*>(input[1])}, outputs{output[0], output[1]} {
    inputBus.numChannels = 2;
    outputBus.numChannels = 2;
    if constexpr (sizeof(Sample) == sizeof(double)) {
      inputBus.channelBuffers64 = inputs;
      outputBus.channelBuffers64 = outputs;
    } else {
      inputBus.channelBuffers32 = inputs;
      outputBus.channelBuffers32 = outputs;
    }
    data.processMode = Steinberg::Vst::kOffline;
    data.symbolicSampleSize = sizeof(Sample) == sizeof(double) ? Steinberg::Vst::kSample64 : Steinberg::Vst::kSample32;
    data.numSamples = frames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    data.inputParameterChanges = changes;
  }
  StereoBlock(const StereoBlock&) = delete;
  StereoBlock& operator=(const StereoBlock&) = delete;
  ~StereoBlock() = default;

  Steinberg::Vst::ProcessData* Data() noexcept { return &data; }

private:
  Sample* inputs[2];
  Sample* outputs[2];
  Steinberg::Vst::AudioBusBuffers inputBus{};
  Steinberg::Vst::AudioBusBuffers outputBus{};
  Steinberg::Vst::ProcessData data{};
};

} // namespace orvane::host
