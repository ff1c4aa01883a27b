#include <algorithm>
#include <span>

#include "dsp/oversampling.h"
#include "plugin/orvane.h"

namespace tes {
namespace {

void ZeroOutputs(double** outputs, int channels, std::size_t frames) noexcept {
  for (int c = 0; c < channels; ++c) {
    std::fill_n(outputs[c], frames, 0.0);
  }
}

// The largest sample the model takes. Its filters and detector carry a peak this loud with the gain still
// exact (the detector caps peak ratios at 1e100, and the lowest threshold is -20 dB); a host sending doubles
// may go far beyond, even to where the up-sampler's sums overflow.
constexpr double kLargestModelInput = 1e90;

} // namespace

// audio thread
void Orvane::ProcessBlock(double** inputs, double** outputs, int frames) noexcept {
  const int inputChannels = ConnectedChannelCount(iplug::kInput);
  const int outputChannels = ConnectedChannelCount(iplug::kOutput);
  const std::size_t total = frames > 0 ? static_cast<std::size_t>(frames) : 0;
  if (inputChannels != 2 || outputChannels != 2) {
    // Only stereo in and out is processed; queued messages wait for the next full block.
    ZeroOutputs(outputs, outputChannels, total);
    return;
  }
  if (blockSize == kNotBuilt) {
    ZeroOutputs(outputs, outputChannels, total); // the last reset failed half-way
    return;
  }
  if (blockSize <= 0 && total > 0) {
    ZeroOutputs(outputs, outputChannels, total); // no block size announced yet
    return;
  }
  // The units take pieces of at most BuiltFrames(); a block longer than the host announced gets the same cut,
  // so the units never run past the buffers they were built for.
  const std::size_t pieceFrames = BuiltFrames();
  if (total <= pieceFrames) {
    ProcessSubBlock(inputs, outputs, total);
    return;
  }
  for (std::size_t done = 0; done < total; done += pieceFrames) {
    double* in[2] = {inputs[0] + done, inputs[1] + done};
    double* out[2] = {outputs[0] + done, outputs[1] + done};
    ProcessSubBlock(in, out, std::min(pieceFrames, total - done));
  }
}

void Orvane::ProcessSubBlock(double** inputs, double** outputs, std::size_t frames) noexcept {
  dsp::Halcyon* model = ActiveModel();
  if (model == nullptr) {
    ZeroOutputs(outputs, 2, frames);
    return;
  }
  // The drive gain takes its targets at once (OnParamChange) and has nothing queued.
  model->DrainMessages();
  bypassDelay->DrainMessages();

  dsp::MultiBufferView<double> input;
  input.channels = 2;
  input.channelPointers = inputs;
  input.frames = frames;
  dsp::MultiBufferView<double> output;
  output.channels = 2;
  output.channelPointers = outputs;
  output.frames = frames;

  const bool bypassed = settings.bypassed.load();
  if (bypassed != lastBypassed) {
    if (bypassed) {
      bypassDelay->HandleMessage(dsp::ClearBuffers{}); // the bypass path starts from silence
    }
    lastBypassed = bypassed;
  }
  if (bypassed) {
    bypassDelay->Process({frames, &input, &output, nullptr});
    return;
  }

  driveGain.Process({frames, &input, &processBuffer, nullptr});
  for (std::size_t c = 0; c < processBuffer.GetNumChannels(); ++c) {
    // A NaN or infinite sample would stay in the model's filters and detector for good: it counts as silence
    // (as do subnormal ones, as iplug::CleanSample has it). A finite one beyond the largest the model takes is
    // held there, and limited like any other loud peak.
    vectorMath->cleanAndHold(processBuffer.GetChannel(c).data(), frames, kLargestModelInput);
  }
  model->Process({frames, &processBuffer, &output, nullptr});
  PushToFeeds(dsp::OversamplingFactor(sampleRate) * frames);
}

void Orvane::PushToFeeds(std::size_t oversampledFrames) noexcept {
  const std::size_t n = std::min({oversampledFrames, preSamples.size(), postSamples.size(), gainReduction.size()});
  // Each feed takes its samples as one block; a feed that is full drops what does not fit.
  const std::span<const StereoSample> pre(preSamples.data(), n);
  const std::span<const StereoSample> post(postSamples.data(), n);
  StereoScopeFeed::PushToBoth(inputScopeFeed, inputMeterFeed, pre);
  StereoScopeFeed::PushToBoth(outputScopeFeed, outputMeterFeed, post);
  gainReductionFeed.Push(std::span<const double>(gainReduction.data(), n));
}

} // namespace tes
