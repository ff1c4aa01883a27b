/*
 * Renders audio offline through a PluginInstance block by block, and builds a synthetic stereo
 * test signal. RenderOffline starts the plug-in at the file's rate, feeds the input padded with
 * silence for the reported latency, and writes each output frame shifted back by that latency into
 * a buffer as long as the input. MakeTestSignal computes its samples directly from sine waves and
 * a decaying burst.
 */
#include "tools/host/offline_render.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <sndfile.h>

#include "tools/host/host_error.h"

namespace orvane::host {

RenderResult RenderOffline(PluginInstance& plugin, const AudioData& input, int blockSize,
                           const std::function<void(double)>& progress) {
  if (input.channels.empty() || input.channels.size() > 2) {
    throw HostError("the input has " + std::to_string(input.channels.size()) +
                    " channels; only mono and stereo files can be processed");
  }
  // blockSize must be positive, since the loop below advances by it, and each block stays within
  // the maxBlockSize passed here.
  plugin.Start(static_cast<double>(input.sampleRate), blockSize);
  const int latency = std::max(0, plugin.LatencySamples());
  const long long frames = input.Frames();
  // Example: 1000 frames with latency 64 and block size 512 give total 1064, run as blocks of 512,
  // 512 and 40.
  const long long total = frames + latency;

  RenderResult result;
  result.latencySamples = latency;
  result.output.sampleRate = input.sampleRate;
  result.output.format = input.format;
  result.output.channels.assign(2, std::vector<double>(static_cast<std::size_t>(frames)));

  std::vector<double> inLeft(static_cast<std::size_t>(blockSize)), inRight(inLeft.size());
  std::vector<double> outLeft(inLeft.size()), outRight(inLeft.size());
  const std::vector<double>& sourceLeft = input.channels[0];
  // Mono input is sent to both plug-in inputs.
  const std::vector<double>& sourceRight = input.channels.size() > 1 ? input.channels[1] : input.channels[0];
  const double* in[2] = {inLeft.data(), inRight.data()};
  double* out[2] = {outLeft.data(), outRight.data()};

  for (long long start = 0; start < total; start += blockSize) {
    const int count = static_cast<int>(std::min<long long>(blockSize, total - start));
    for (int i = 0; i < count; ++i) {
      const long long at = start + i;
      // Frames past the input's end are the silent padding that pushes the delayed tail out.
      inLeft[static_cast<std::size_t>(i)] = at < frames ? sourceLeft[static_cast<std::size_t>(at)] : 0.0;
      inRight[static_cast<std::size_t>(i)] = at < frames ? sourceRight[static_cast<std::size_t>(at)] : 0.0;
    }
    plugin.Process(in, out, count);
    for (int i = 0; i < count; ++i) {
      // Shifting back by latency drops the first latency output frames: with latency 64, frame 64
      // of the run becomes frame 0 of the file.
      const long long at = start + i - latency;
      if (at < 0 || at >= frames)
        continue;
      result.output.channels[0][static_cast<std::size_t>(at)] = outLeft[static_cast<std::size_t>(i)];
      result.output.channels[1][static_cast<std::size_t>(at)] = outRight[static_cast<std::size_t>(i)];
    }
    if (progress)
      progress(static_cast<double>(start + count) / static_cast<double>(std::max(1LL, total)));
  }
  return result;
}

AudioData MakeTestSignal(double seconds, int sampleRate) {
  AudioData audio;
  audio.sampleRate = sampleRate;
  audio.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  // Example: 4 seconds at 48000 Hz give 192000 frames per channel.
  const auto frames = static_cast<std::size_t>(std::llround(seconds * sampleRate));
  audio.channels.assign(2, std::vector<double>(frames));
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    const double swell = 0.6 + 0.4 * std::sin(kTwoPi * 0.5 * t);
    // A short burst four times a second, decaying over about 30 ms.
    const double beat = std::fmod(t, 0.25);
    const double burst = std::exp(-beat / 0.03);
    const double chord = 0.5 * std::sin(kTwoPi * 110.0 * t) + 0.3 * std::sin(kTwoPi * 164.8 * t);
    const double click = burst * std::sin(kTwoPi * 60.0 * beat);
    // The factor 2 drives peaks past full scale, which the float WAV format keeps.
    audio.channels[0][i] = 2.0 * (swell * chord * 0.6 + click * 0.5);
    audio.channels[1][i] = 2.0 * (swell * (0.5 * std::sin(kTwoPi * 138.6 * t) + 0.3 * chord) * 0.6 + click * 0.45);
  }
  return audio;
}

} // namespace orvane::host
