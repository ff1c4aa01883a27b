// The host-facing block path shared by the bindings: buffer checks, host bypass and block splitting.
#include <algorithm>
#include <iterator>

#include "framework/plug/clean_samples.h"
#include "framework/plug/iplug_processor.h"

namespace iplug {
namespace {

// The channel count a host's channel array stands for, or -1 when it cannot be used.
int UsableChannelCount(double* const* channels, int count) noexcept {
  if (count <= 0)
    return 0;
  if (channels == nullptr || count > IPlugProcessor::kMaxProcessChannels)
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
  // Every channel the host passed, also beyond the most we process: it plays whatever we leave there.
  for (int c = 0; c < nOutputs; ++c) {
    if (outputs[c] != nullptr)
      std::fill(outputs[c], outputs[c] + nFrames, 0.0);
  }
}

} // namespace

void IPlugProcessor::ProcessHostBlock(double** inputs, int nInputs, double** outputs, int nOutputs, int nFrames,
                                      bool hostBypassed) noexcept {
  if (nFrames < 0)
    return;
  if (nFrames == 0) {
    ProcessEmptyBlock(nInputs, nOutputs, hostBypassed);
    return;
  }
  const int usableInputs = UsableChannelCount(inputs, nInputs);
  const int usableOutputs = UsableChannelCount(outputs, nOutputs);
  if (usableInputs < 0 || usableOutputs < 0 || BlockSize() <= 0) {
    SetChannelConnections(0, 0);
    SilenceOutputs(outputs, nOutputs, nFrames);
    return;
  }
  SetChannelConnections(usableInputs, usableOutputs);

  if (UpdateHostBypass(hostBypassed)) {
    LatencyLine().Process(inputs, usableInputs, outputs, usableOutputs, nFrames);
  } else {
    ProcessInPieces(inputs, usableInputs, outputs, usableOutputs, nFrames);
  }
  // Whatever the plug-in or a delayed host input left there, the host gets no NaN, infinity or subnormal.
  for (int c = 0; c < usableOutputs; ++c)
    CleanSamples(outputs[c], nFrames);
}

bool IPlugProcessor::UpdateHostBypass(bool bypass) noexcept {
  if (bypass && !lastHostBypassed)
    LatencyLine().ClearFromAudioThread(); // the bypass path starts from silence, not stale audio
  lastHostBypassed = bypass;
  return bypass;
}

// Hosts send blocks of no frames to deliver parameter changes, often without buffers. The plug-in still
// gets its block (it applies queued work at block start), with pointers it must not read. A flush without
// buffers leaves the buses as they are, so the plug-in sees them connected as configured; a host that does
// pass channels for an empty block is taken at its word.
void IPlugProcessor::ProcessEmptyBlock(int nInputs, int nOutputs, bool hostBypassed) noexcept {
  if (UpdateHostBypass(hostBypassed))
    return;
  const bool noBuffers = nInputs <= 0 && nOutputs <= 0;
  const int inputs = std::clamp(noBuffers ? InputChannelCount() : nInputs, 0, kMaxProcessChannels);
  const int outputs = std::clamp(noBuffers ? OutputChannelCount() : nOutputs, 0, kMaxProcessChannels);
  double unused = 0.0;
  double* inputPointers[kMaxProcessChannels];
  double* outputPointers[kMaxProcessChannels];
  std::fill(std::begin(inputPointers), std::end(inputPointers), &unused);
  std::fill(std::begin(outputPointers), std::end(outputPointers), &unused);
  SetChannelConnections(inputs, outputs);
  ProcessBlock(inputPointers, outputPointers, 0);
}

void IPlugProcessor::ProcessInPieces(double** inputs, int nInputs, double** outputs, int nOutputs,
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

} // namespace iplug
