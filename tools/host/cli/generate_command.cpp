// orvane-host generate: writes the test signal block by block into a file that replaces OUT when complete.

#include <algorithm>

#include "tools/host/cli/audio_writer.h"
#include "tools/host/cli/commands.h"
#include "tools/host/cli/interrupt.h"
#include "tools/host/cli/test_signal.h"

namespace orvane::host {

int RunGenerate(const Options& options) {
  // Made before the writer, so a Ctrl-C at any point afterwards becomes Interruption and the
  // temporary is removed on the way out.
  const InterruptCatcher interrupt;
  AudioWriter output(options.output, options.sampleRate, 2, TestSignalFormat());
  const TestSignal signal(options.sampleRate);
  constexpr long long kBlock = 4096;
  double left[kBlock];
  double right[kBlock];
  const double* channels[2] = {left, right};
  const long long frames = FramesIn(options.seconds, options.sampleRate);
  for (long long start = 0; start < frames; start += kBlock) {
    // The last block may be short: 10000 frames give blocks of 4096, 4096 and 1808.
    const long long count = std::min(kBlock, frames - start);
    signal.Fill(start, left, right, count);
    output.Write(channels, count);
    InterruptCatcher::ThrowIfInterrupted();
  }
  output.Finish();
  // Checked again after Finish, so a Ctrl-C during it still stops before Commit and leaves OUT as
  // it was.
  InterruptCatcher::ThrowIfInterrupted();
  output.Commit();
  return 0;
}

} // namespace orvane::host
