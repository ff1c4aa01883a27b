/*
 * Drives the plug-in through the binding functions only. The constructor opens and starts it, and
 * the destructor stops it. Queued host changes are turned into normalized values as they are
 * queued, sent with the next block, then cleared. Only the binding's process call is counted for
 * allocations.
 */
#include "orvane_test_host.h"

#include <algorithm>
#include <stdexcept>

#include "allocation_counter.h"
#include "plugin/zeroed_pages.h"

namespace tes::test {

OrvaneTestHost::OrvaneTestHost(double sampleRate, int hostBlockSize)
    : plugin(binding::MakePlugin()), blockSize(hostBlockSize) {
  binding::Open(*plugin);
  if (!binding::Start(*plugin, sampleRate, hostBlockSize)) {
    throw std::runtime_error("the plug-in refused its set-up");
  }
  WaitUntilZeroedPagesResident(); // the feeds take blocks from the first one on
}

// Stop pairs with the Start made in the constructor or the last Restart.
OrvaneTestHost::~OrvaneTestHost() { binding::Stop(*plugin); }

void OrvaneTestHost::QueueParam(ParamIndex index, double plainValue) {
  // The plain value is normalized with the parameter's own mapping when it is queued, not when it
  // is sent.
  pendingChanges.push_back({index, plugin->ParamAt(index)->ToNormalized(plainValue)});
}

void OrvaneTestHost::QueueHostBypass(bool on) {
  if (!binding::HasHostBypass()) {
    throw std::logic_error("the binding has no host bypass");
  }
  // The bypass goes at index ParamCount, one past the plug-in's own parameters, as HostChange lays
  // them out.
  pendingChanges.push_back({plugin->ParamCount(), on ? 1.0 : 0.0});
}

void OrvaneTestHost::ProcessBlock(double** inputs, double** outputs, int frames) {
  {
    // The guard's scope covers only the binding call, so the clear below is outside the count.
    AllocationGuard guard;
    binding::Process(*plugin, inputs, outputs, frames, pendingChanges);
    allocations += guard.Count();
  }
  pendingChanges.clear();
}

StereoSignal OrvaneTestHost::Run(const StereoSignal& input) {
  const std::size_t total = input.left.size();
  StereoSignal output{std::vector<double>(total), std::vector<double>(total)};
  // The inputs are copied because the process entry takes non-const channel pointers.
  std::vector<double> inLeft(input.left), inRight(input.right);
  for (std::size_t done = 0; done < total; done += static_cast<std::size_t>(blockSize)) {
    // For a total of 1000 frames with blocks of 512, the calls get 512 frames, then 488.
    const int frames = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(blockSize), total - done));
    double* inputs[2] = {inLeft.data() + done, inRight.data() + done};
    double* outputs[2] = {output.left.data() + done, output.right.data() + done};
    ProcessBlock(inputs, outputs, frames);
  }
  return output;
}

void OrvaneTestHost::Restart(double sampleRate, int newBlockSize) {
  binding::Stop(*plugin);
  if (!binding::Start(*plugin, sampleRate, newBlockSize)) {
    throw std::runtime_error("the plug-in refused its set-up");
  }
  WaitUntilZeroedPagesResident();
  // blockSize changes only after a successful start; a refusal throws and leaves the old size.
  blockSize = newBlockSize;
}

// For example, {1, 2, 3} delayed by 1 gives {0, 1, 2}; a delay at or past the length gives all
// zeros.
std::vector<double> Delayed(const std::vector<double>& signal, std::size_t frames) {
  std::vector<double> delayed(signal.size(), 0.0);
  for (std::size_t i = frames; i < signal.size(); ++i) {
    delayed[i] = signal[i - frames];
  }
  return delayed;
}

} // namespace tes::test
