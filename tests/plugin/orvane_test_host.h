#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "plugin/orvane.h"

namespace tes::test {

struct StereoSignal {
  std::vector<double> left;
  std::vector<double> right;
};

// The host binding the plug-in library was built against (VST3 or VST2), as its hosts call it. The
// plug-in-level suite goes through these only, so that it runs unchanged against both bindings.
namespace binding {

// A new plug-in on the binding.
std::unique_ptr<Orvane> MakePlugin();

// host thread: initialise (VST3) or open (VST2): every parameter told to the plug-in.
void Open(Orvane& plugin);
// host thread: set-up, then processing on (VST3: set up, activate, processing; VST2: rate, block size, mains
// on). False when the plug-in refuses.
bool Start(Orvane& plugin, double sampleRate, int blockSize);
// host thread: processing off (VST3: processing off, deactivate; VST2: mains off).
void Stop(Orvane& plugin);
// A host's change of one parameter: the plug-in's parameters by index, the host bypass after them.
struct HostChange {
  int paramIndex;
  double normalized;
};

// audio thread: one stereo block through the binding's process entry, with the host's changes sent as the
// binding's hosts send them: VST3 with the block, VST2 through setParameter on the audio thread just
// before it.
void Process(Orvane& plugin, double** inputs, double** outputs, int frames, std::span<const HostChange> changes = {});
// Rebuilds (each with its latency report) that a set-up with a new rate, a new block size or both brings:
// VST3 takes both in one set-up call; VST2 hosts send them one by one, and each is applied as it arrives.
int RebuildsForSetUp(bool rateChanged, bool blockChanged) noexcept;
// Counts into `counter` each latency report the plug-in makes to its host (VST3 restart, VST2 I/O change).
void CountLatencyReports(Orvane& plugin, int& counter);
// The parameter's name as the host shows it (VST3 parameter title, VST2 parameter name).
std::string HostParameterName(Orvane& plugin, int index);
// Whether the binding has a host bypass of its own (VST3 does, VST2 does not).
bool HasHostBypass() noexcept;
// What the binding tells its host of the plug-in's shape: audio channels each way, the plug-in's own parameters
// (the binding's host bypass not counted) and the latency in samples.
struct HostShape {
  int inputs = 0;
  int outputs = 0;
  int parameters = 0;
  int latency = 0;
};
HostShape ShapeSeenByHost(Orvane& plugin);

} // namespace binding

// Drives the plug-in the way a host of its binding does: open, set up, start, then blocks through the
// binding's process entry, counting what every call a host may make on its audio thread allocates. Each set-up
// waits for the display feeds' pages, so that every block reaches the feeds.
class OrvaneTestHost {
public:
  OrvaneTestHost(double sampleRate, int blockSize);
  OrvaneTestHost(const OrvaneTestHost&) = delete;
  OrvaneTestHost& operator=(const OrvaneTestHost&) = delete;
  ~OrvaneTestHost();

  Orvane& Plugin() noexcept { return *plugin; }
  int Latency() const noexcept { return plugin->GetLatency(); }

  // The host's automation, sent the binding's way with the next block: a plain value for a parameter, or the
  // host bypass (only where binding::HasHostBypass).
  void QueueParam(ParamIndex index, double plainValue);
  void QueueHostBypass(bool on);

  // Runs the whole signal in host blocks of the set-up size (the last one shorter).
  StereoSignal Run(const StereoSignal& input);
  StereoSignal Run(const std::vector<double>& mono) { return Run(StereoSignal{mono, mono}); }
  // One block (any frames, 0 included) with the queued changes, on the calling thread.
  void ProcessBlock(double** inputs, double** outputs, int frames);

  // A new set-up the way hosts change it: stop, set up, start.
  void Restart(double sampleRate, int blockSize);

  // operator new calls made inside the binding's audio-thread calls so far.
  std::size_t AudioThreadAllocations() const noexcept { return allocations; }

private:
  std::unique_ptr<Orvane> plugin;
  int blockSize;
  std::vector<binding::HostChange> pendingChanges;
  std::size_t allocations = 0;
};

// The signal delayed by `frames` samples, zeros first, same length.
std::vector<double> Delayed(const std::vector<double>& signal, std::size_t frames);

} // namespace tes::test
