#include "orvane_test_host.h"

#include <algorithm>
#include <stdexcept>

#include "allocation_counter.h"

namespace tes::test {

OrvaneTestHost::OrvaneTestHost(double sampleRate, int hostBlockSize)
    : plugin(std::make_unique<Orvane>()), blockSize(hostBlockSize) {
  if (!plugin->Initialize() || !plugin->SetupProcessing(sampleRate, hostBlockSize) || !plugin->SetActive(true) ||
      !plugin->SetProcessing(true)) {
    throw std::runtime_error("the plug-in refused its set-up");
  }
}

void OrvaneTestHost::QueueParam(ParamIndex index, double plainValue) {
  pendingChanges.push_back({index, plugin->ParamAt(index)->ToNormalized(plainValue)});
}

void OrvaneTestHost::QueueHostBypass(bool on) { pendingChanges.push_back({plugin->BypassParamId(), on ? 1.0 : 0.0}); }

StereoSignal OrvaneTestHost::Run(const StereoSignal& input) {
  const std::size_t total = input.left.size();
  StereoSignal output{std::vector<double>(total), std::vector<double>(total)};
  std::vector<double> inLeft(input.left), inRight(input.right);
  for (std::size_t done = 0; done < total; done += static_cast<std::size_t>(blockSize)) {
    const int frames = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(blockSize), total - done));
    double* inputs[2] = {inLeft.data() + done, inRight.data() + done};
    double* outputs[2] = {output.left.data() + done, output.right.data() + done};
    AllocationGuard guard;
    plugin->Process(inputs, 2, outputs, 2, frames, pendingChanges);
    allocations += guard.Count();
    pendingChanges.clear();
  }
  return output;
}

std::vector<double> Delayed(const std::vector<double>& signal, std::size_t frames) {
  std::vector<double> delayed(signal.size(), 0.0);
  for (std::size_t i = frames; i < signal.size(); ++i) {
    delayed[i] = signal[i - frames];
  }
  return delayed;
}

} // namespace tes::test
