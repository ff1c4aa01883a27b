#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace tes::dsp {

// One channel of delay memory: a ring of maxDelay + 1 samples giving a whole-sample delay of 0 to
// maxDelay. Changing the delay never clears the ring, so the output continues at once with the sample
// written `delay` samples ago. Copyable and movable; allocates only when built.
class DelayLine {
public:
  DelayLine() : DelayLine(0, 0) {}
  // Starts with zeros; a delay above maxDelay is clamped to it.
  DelayLine(std::size_t maxDelay, std::size_t delay);

  // audio thread. Clamped to maxDelay, silently.
  void SetDelay(std::size_t samples) noexcept;

  // audio thread. output[j] = input[j - delay], the first `delay` values coming from the ring. The whole
  // input enters the ring before any output is written, so input and output may be the same memory.
  // Works on at most as many frames as both spans hold.
  void Process(std::span<const double> input, std::span<double> output, std::size_t frames) noexcept;

  // audio thread. One sample in, the sample of `delay` samples ago out (the input itself for delay 0).
  double ProcessSample(double input) noexcept;

  // audio thread. Zeroes the ring; delay and positions stay.
  void Clear() noexcept;

  std::size_t GetDelay() const noexcept { return delay; }
  std::size_t GetMaxDelay() const noexcept { return maxDelay; }

private:
  std::size_t RingSize() const noexcept { return memory.size(); }
  void ProcessSampleWise(std::span<const double> input, std::span<double> output, std::size_t frames) noexcept;
  void ProcessBlockWise(std::span<const double> input, std::span<double> output, std::size_t frames) noexcept;

  // Invariant between calls: readIndex == (writeIndex - delay) modulo the ring size.
  std::size_t maxDelay;       // largest delay this line gives, samples
  std::size_t delay;          // current delay, samples, <= maxDelay
  std::vector<double> memory; // ring of maxDelay + 1 samples
  std::size_t readIndex;      // ring position read next
  std::size_t writeIndex;     // ring position written next
};

} // namespace tes::dsp
