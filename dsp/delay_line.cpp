#include "dsp/delay_line.h"

#include <algorithm>

namespace tes::dsp {
namespace {

// index modulo ring, for an index below two rings.
std::size_t Wrapped(std::size_t index, std::size_t ring) noexcept { return index >= ring ? index - ring : index; }

} // namespace

DelayLine::DelayLine(std::size_t maxDelay, std::size_t delay)
    : maxDelay(maxDelay), delay(std::min(delay, maxDelay)), memory(maxDelay + 1, 0.0), readIndex(0),
      writeIndex(this->delay) {}

void DelayLine::SetDelay(std::size_t samples) noexcept {
  delay = std::min(samples, maxDelay);
  readIndex = (writeIndex + RingSize() - delay) % RingSize();
}

void DelayLine::Process(std::span<const double> input, std::span<double> output, std::size_t frames) noexcept {
  frames = std::min({frames, input.size(), output.size()});
  // A block that could overtake the ring (write over samples it still has to read) goes sample by sample.
  if (frames + delay >= maxDelay) {
    ProcessSampleWise(input, output, frames);
  } else {
    ProcessBlockWise(input, output, frames);
  }
}

double DelayLine::ProcessSample(double input) noexcept {
  // Writing before reading makes a delay of 0 pass the input straight through.
  memory[writeIndex] = input;
  writeIndex = writeIndex + 1 == RingSize() ? 0 : writeIndex + 1;
  const double output = memory[readIndex];
  readIndex = readIndex + 1 == RingSize() ? 0 : readIndex + 1;
  return output;
}

void DelayLine::Clear() noexcept { std::fill(memory.begin(), memory.end(), 0.0); }

void DelayLine::ProcessSampleWise(std::span<const double> input, std::span<double> output,
                                  std::size_t frames) noexcept {
  for (std::size_t j = 0; j < frames; ++j) {
    output[j] = ProcessSample(input[j]);
  }
}

void DelayLine::ProcessBlockWise(std::span<const double> input, std::span<double> output, std::size_t frames) noexcept {
  // Here frames + delay < maxDelay: the samples still to be read are not overwritten by this block.
  const std::size_t ring = RingSize();
  const std::size_t writeFirst = std::min(frames, ring - writeIndex);
  std::copy_n(input.begin(), writeFirst, memory.begin() + static_cast<std::ptrdiff_t>(writeIndex));
  std::copy_n(input.begin() + static_cast<std::ptrdiff_t>(writeFirst), frames - writeFirst, memory.begin());
  // Both sums stay below two rings (frames and delay are each below one): a subtraction wraps them, where a
  // division per call would cost more than a short block's copies.
  writeIndex = Wrapped(writeIndex + frames, ring);

  const std::size_t readFirst = std::min(frames, ring - readIndex);
  std::copy_n(memory.begin() + static_cast<std::ptrdiff_t>(readIndex), readFirst, output.begin());
  std::copy_n(memory.begin(), frames - readFirst, output.begin() + static_cast<std::ptrdiff_t>(readFirst));
  readIndex = Wrapped(writeIndex + ring - delay, ring);
}

} // namespace tes::dsp
