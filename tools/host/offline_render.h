#pragma once
// Runs a whole file through a plug-in, latency compensated: the input is followed by `latency` frames of
// silence and the first `latency` output frames are dropped, so the output lines up with the input.

#include <functional>

#include "tools/host/audio_file.h"
#include "tools/host/plugin_instance.h"

namespace orvane::host {

struct RenderResult {
  AudioData output; // stereo, as long as the input
  int latencySamples = 0;
};

// `progress` receives the finished fraction (0..1) now and then. Mono input feeds both channels; more
// than two channels is refused with HostError.
RenderResult RenderOffline(PluginInstance& plugin, const AudioData& input, int blockSize,
                           const std::function<void(double)>& progress = {});

// A few seconds of a loud stereo signal: a chord with a swelling envelope and short bursts, peaks about
// 6 dB above full scale (the file is written as 32-bit float so they survive).
AudioData MakeTestSignal(double seconds, int sampleRate);

} // namespace orvane::host
