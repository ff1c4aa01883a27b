#pragma once
// Runs an audio file through a plug-in block by block, latency compensated: the input is followed by
// `latency` frames of silence and the first `latency` output frames are dropped, so the output lines up
// with the input and is as long. Memory does not grow with the file.

#include <functional>

#include "tools/host/cli/audio_reader.h"
#include "tools/host/cli/audio_writer.h"
#include "tools/host/loader/plugin_instance.h"

namespace orvane::host {

struct RenderSummary {
  int latencySamples = 0;
  double inputPeak = 0;      // largest absolute sample, linear
  double outputPeak = 0;     // the same for the output
  long long inputFrames = 0; // frames the input held
};

// The output is stereo; mono input feeds both channels, more than two channels is refused with HostError
// before the plug-in starts. `afterBlock` receives the finished fraction (0..1) after every block and may
// throw to stop the render.
RenderSummary RenderOffline(PluginInstance& plugin, AudioReader& input, AudioWriter& output, int blockSize,
                            const std::function<void(double)>& afterBlock = {});

// Throws HostError unless the file has one or two channels.
void CheckRenderableChannels(const AudioReader& input);

} // namespace orvane::host
