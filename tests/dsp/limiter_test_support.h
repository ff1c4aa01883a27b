#pragma once

// Signals and a block runner shared by the detector, amplifier and limiter suites.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

#include "dsp/audio_unit.h"
#include "dsp/multi_channel_buffer.h"
#include "dsp/process_context.h"
#include "dsp/protocol.h"

namespace tes::test {

// channels x frames
using Signal = std::vector<std::vector<double>>;

inline Signal Silence(std::size_t channels, std::size_t frames) {
  return Signal(channels, std::vector<double>(frames, 0.0));
}

// Uniform noise in [-peak, peak], different per channel.
inline Signal RandomSignal(unsigned seed, std::size_t channels, std::size_t frames, double peak) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> uniform(-peak, peak);
  Signal signal = Silence(channels, frames);
  for (auto& channel : signal) {
    for (double& sample : channel) {
      sample = uniform(random);
    }
  }
  return signal;
}

// Isolated impulses of alternating sign, `spacing` frames apart, the first at `first`, on every channel.
inline Signal Impulses(std::size_t channels, std::size_t frames, std::size_t first, std::size_t spacing, double peak) {
  Signal signal = Silence(channels, frames);
  double sign = 1.0;
  for (std::size_t j = first; j < frames; j += spacing, sign = -sign) {
    for (auto& channel : signal) {
      channel[j] = sign * peak;
    }
  }
  return signal;
}

// Square wave of the given period (frames); channel c is shifted by a quarter period per channel.
inline Signal Square(std::size_t channels, std::size_t frames, std::size_t period, double peak) {
  Signal signal = Silence(channels, frames);
  for (std::size_t c = 0; c < channels; ++c) {
    for (std::size_t j = 0; j < frames; ++j) {
      signal[c][j] = ((j + c * period / 4) % period) < period / 2 ? peak : -peak;
    }
  }
  return signal;
}

// Sine bursts: `on` frames of a sine of the given period, then `off` frames of silence, repeated.
inline Signal Bursts(std::size_t channels, std::size_t frames, std::size_t on, std::size_t off, double period,
                     double peak) {
  Signal signal = Silence(channels, frames);
  for (std::size_t c = 0; c < channels; ++c) {
    for (std::size_t j = 0; j < frames; ++j) {
      if (j % (on + off) < on) {
        signal[c][j] =
            peak * std::sin(2.0 * std::numbers::pi * static_cast<double>(j) / period + static_cast<double>(c));
      }
    }
  }
  return signal;
}

inline Signal Sine(std::size_t channels, std::size_t frames, double period, double peak) {
  return Bursts(channels, frames, frames, 0, period, peak);
}

// Copies frames [first, first + count) of every channel of `signal` to the start of `buffer`.
inline void LoadFrames(const Signal& signal, std::size_t first, std::size_t count,
                       dsp::IMultiChannelBuffer<double>& buffer) {
  for (std::size_t c = 0; c < signal.size(); ++c) {
    std::copy_n(signal[c].begin() + static_cast<std::ptrdiff_t>(first), count, buffer.GetChannel(c).begin());
  }
}

using LimiterUnit = dsp::IAudioProcessor<double, dsp::LimiterProtocol>;

// Called with the first frame of a block and its length.
using BlockHook = std::function<void(std::size_t first, std::size_t count)>;

// Runs `unit` over `input` in blocks of `blockFrames` (the last one shorter): per block `beforeBlock`,
// DrainMessages, Process, `afterBlock`. Returns `outputChannels` channels of output.
inline Signal RunInBlocks(LimiterUnit& unit, const Signal& input, std::size_t blockFrames, std::size_t outputChannels,
                          const BlockHook& beforeBlock = {}, const BlockHook& afterBlock = {}) {
  const std::size_t frames = input.empty() ? 0 : input[0].size();
  dsp::MultiChannelBuffer<double> in(input.size(), blockFrames);
  dsp::MultiChannelBuffer<double> out(outputChannels, blockFrames);
  Signal output = Silence(outputChannels, frames);
  for (std::size_t first = 0; first < frames; first += blockFrames) {
    const std::size_t count = std::min(blockFrames, frames - first);
    LoadFrames(input, first, count, in);
    if (beforeBlock) {
      beforeBlock(first, count);
    }
    unit.DrainMessages();
    unit.Process({count, &in, &out, nullptr});
    for (std::size_t c = 0; c < outputChannels; ++c) {
      std::copy_n(out.GetChannel(c).begin(), count, output[c].begin() + static_cast<std::ptrdiff_t>(first));
    }
    if (afterBlock) {
      afterBlock(first, count);
    }
  }
  return output;
}

} // namespace tes::test
