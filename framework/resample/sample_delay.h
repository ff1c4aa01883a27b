#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

namespace r8b::detail {

// A whole-sample delay for short delays (a few samples): the resampler's padding to a whole latency.
class SampleDelay {
public:
  SampleDelay(int delaySamples, int maxLength)
      : delay(delaySamples), buffer(static_cast<std::size_t>(delaySamples + maxLength), 0.0) {}

  // audio thread. Returns `length` delayed samples, valid until the next call.
  const double* Process(const double* input, int length) noexcept {
    if (delay == 0) {
      return input;
    }
    // The previous call's last `delay` inputs move to the front, the new ones follow them.
    std::memmove(buffer.data(), buffer.data() + lastLength, sizeof(double) * static_cast<std::size_t>(delay));
    std::memcpy(buffer.data() + delay, input, sizeof(double) * static_cast<std::size_t>(length));
    lastLength = length;
    return buffer.data();
  }

  void Clear() noexcept {
    std::fill(buffer.begin(), buffer.end(), 0.0);
    lastLength = 0;
  }

private:
  int delay;
  int lastLength = 0;
  std::vector<double> buffer;
};

} // namespace r8b::detail
