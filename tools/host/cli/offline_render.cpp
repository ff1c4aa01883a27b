/*
 * Streams an input through a plug-in in blocks, adding `latency` frames of silence at the end and
 * dropping the first `latency` output frames. Each block is read, zero-filled past what was read,
 * copied to the right channel for mono input, and processed. Only the slice of it that lines up
 * with input frames is written. The header's length is trusted only until a read comes up short.
 */
#include "tools/host/cli/offline_render.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/host/loader/host_error.h"

namespace orvane::host {

namespace {

double Peak(double peak, const double* samples, long long count) noexcept {
  for (long long i = 0; i < count; ++i)
    peak = std::max(peak, std::abs(samples[i]));
  return peak;
}

} // namespace

void CheckRenderableChannels(const AudioReader& input) {
  if (input.Channels() > 2) {
    throw HostError(input.Path().string() + ": has " + std::to_string(input.Channels()) +
                    " channels; only mono and stereo files can be processed (mix it down first)");
  }
}

RenderSummary RenderOffline(PluginInstance& plugin, AudioReader& input, AudioWriter& output, int blockSize,
                            const std::function<void(double)>& afterBlock) {
  CheckRenderableChannels(input);
  plugin.Start(static_cast<double>(input.SampleRate()), blockSize);
  RenderSummary summary;
  // A negative reported latency counts as none.
  const long long latency = std::max(0, plugin.LatencySamples());
  summary.latencySamples = static_cast<int>(latency);
  // The header's length until the audio ends sooner; block boundaries never depend on it.
  long long frames = input.AnnouncedFrames();
  const long long announcedTotal = frames + latency;

  const auto size = static_cast<std::size_t>(blockSize);
  std::vector<double> inLeft(size), inRight(size), outLeft(size), outRight(size);
  const bool mono = input.Channels() == 1;
  double* const source[2] = {inLeft.data(), inRight.data()};
  const double* in[2] = {inLeft.data(), inRight.data()};
  double* out[2] = {outLeft.data(), outRight.data()};

  // With blockSize 512, 1000 input frames and latency 100, blocks start at 0, 512 and 1024. The
  // last one reads nothing and processes 76 frames of silence.
  for (long long start = 0; start < frames + latency; start += blockSize) {
    const long long wanted = std::clamp(frames - start, 0LL, static_cast<long long>(blockSize));
    const long long got = wanted > 0 ? input.Read(source, wanted) : 0;
    // A short read means the file ended early. `frames` becomes the true end, so later blocks only
    // feed the silent tail.
    if (got < wanted)
      frames = start + got;
    const int count = static_cast<int>(std::min<long long>(blockSize, frames + latency - start));
    if (count <= 0)
      break;
    // Fills with silence past what was read, so a short block never repeats the previous block's
    // samples.
    std::fill(inLeft.begin() + got, inLeft.begin() + count, 0.0);
    if (mono)
      std::copy_n(inLeft.begin(), count, inRight.begin());
    else
      std::fill(inRight.begin() + got, inRight.begin() + count, 0.0);
    summary.inputPeak = Peak(summary.inputPeak, inLeft.data(), got);
    if (!mono)
      summary.inputPeak = Peak(summary.inputPeak, inRight.data(), got);

    plugin.Process(in, out, count);

    // Output frame `start + i - latency` is kept when it lies within the input's length.
    const long long first = std::clamp(latency - start, 0LL, static_cast<long long>(count));
    const long long last = std::clamp(frames + latency - start, first, static_cast<long long>(count));
    // In the example, the block at 0 keeps frames 100 to 512, the one at 512 keeps all 512, and
    // the one at 1024 keeps its 76: 412 + 512 + 76 = 1000, the input's length.
    const double* kept[2] = {outLeft.data() + first, outRight.data() + first};
    output.Write(kept, last - first);
    summary.outputPeak = Peak(summary.outputPeak, kept[0], last - first);
    summary.outputPeak = Peak(summary.outputPeak, kept[1], last - first);
    if (afterBlock) {
      // Takes the smaller of the announced and the real length, so the last block reports 1 even
      // when the input ended early.
      const long long total = std::min(announcedTotal, frames + latency);
      afterBlock(static_cast<double>(start + count) / static_cast<double>(std::max(1LL, total)));
    }
  }
  summary.inputFrames = frames;
  return summary;
}

} // namespace orvane::host
