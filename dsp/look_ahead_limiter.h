#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "dsp/amplifier.h"
#include "dsp/audio_unit.h"
#include "dsp/detector.h"
#include "dsp/message_queue.h"
#include "dsp/multi_channel_buffer.h"
#include "dsp/protocol.h"

namespace tes::dsp {

// Peak limiter with look-ahead: delays the audio by `lookahead` frames while its detector computes a gain
// per frame from the undelayed audio, then its amplifier applies that gain to the delayed audio, clips at
// the threshold and applies the smoothed output gain:
//   output = output gain x clip(delayed x gain, +-threshold),
// `lookahead` frames late (the first `lookahead` frames are silence).
// Settings arrive as messages: pushed from any thread, applied by the audio thread before a block, first to
// the detector and then to the amplifier. Movable (with its queued messages), not copyable.
// Sample is the audio's type, GainFactor the type of the detector's gain factors; only double for both.
template <typename Sample, typename GainFactor>
class LookAheadLimiter final : public IAudioProcessor<Sample, LimiterProtocol> {
  static_assert(std::is_same_v<Sample, double> && std::is_same_v<GainFactor, double>,
                "buffers and limiter messages carry double");

public:
  using Message = typename IAudioProcessor<Sample, LimiterProtocol>::Message;

  // Takes both parts, built for the same channels and maxFrames; allocates every buffer for blocks of up
  // to maxFrames frames.
  LookAheadLimiter(std::unique_ptr<Detector> detector, std::unique_ptr<Amplifier> amplifier, std::size_t channels,
                   std::size_t maxFrames, std::size_t lookahead)
      : lookahead(lookahead), history(channels, lookahead + maxFrames), detector(std::move(detector)),
        amplifier(std::move(amplifier)), gainStorage(maxFrames, GainFactor{}),
        gainPointers(channels, gainStorage.data()), inputPointers(channels), delayedPointers(channels) {
    for (std::size_t c = 0; c < channels; ++c) {
      delayedPointers[c] = history.GetChannel(c).data();
      inputPointers[c] = delayedPointers[c] + lookahead;
    }
    inputSlot.channels = channels;
    inputSlot.channelPointers = inputPointers.data();
    inputSlot.frames = maxFrames;
    delayed.channels = channels;
    delayed.channelPointers = delayedPointers.data();
    delayed.frames = maxFrames;
    gainFactors.channels = channels;
    gainFactors.channelPointers = gainPointers.data();
    gainFactors.frames = maxFrames;
  }

  LookAheadLimiter(LookAheadLimiter&&) noexcept = default;
  LookAheadLimiter& operator=(LookAheadLimiter&&) noexcept = default;
  LookAheadLimiter(const LookAheadLimiter&) = delete;
  LookAheadLimiter& operator=(const LookAheadLimiter&) = delete;
  ~LookAheadLimiter() override = default;

  // any thread. False when the queue was full and the message was dropped.
  bool PushMessage(const Message& message) noexcept override { return messageQueue.Push(message); }

  // audio thread. Detector first, then amplifier; each acts on the kinds it knows.
  void HandleMessage(const Message& message) noexcept override {
    detector->HandleMessage(message);
    amplifier->HandleMessage(message);
  }

  // audio thread, before each block.
  void DrainMessages() noexcept override {
    messageQueue.Drain([this](const Message& message) { HandleMessage(message); });
  }

  // Where a block's input may be written before Process, which then finds it in place instead of copying it
  // into the look-ahead delay: maxFrames frames per channel. The output must not be this buffer. Its address
  // stays valid while the limiter lives where it is (moving the limiter moves it).
  IMultiChannelBuffer<Sample>& InputSlot() noexcept { return inputSlot; }

  // audio thread. Input and output may be the same buffer. Allocates nothing.
  void Process(const ProcessContext& context) noexcept override {
    // The delay keeps the input after the look-ahead's worth of earlier frames; the delayed audio is read
    // where it lies, and only that history moves on after the block.
    const std::size_t frames = std::min(context.frames, inputSlot.frames);
    const std::size_t channels = std::min(context.input->GetNumChannels(), history.GetNumChannels());
    for (std::size_t c = 0; c < channels; ++c) {
      const Sample* in = context.input->GetChannel(c).data();
      if (in != inputPointers[c]) {
        std::copy_n(in, frames, inputPointers[c]);
      }
    }
    // The detector sees the audio before the look-ahead delay.
    detector->Process({context.frames, context.input, &gainFactors, nullptr});
    amplifier->Process({context.frames, &delayed, context.output, &gainFactors});
    // Source and target overlap for a block shorter than the look-ahead; the target lies before.
    for (std::size_t c = 0; c < history.GetNumChannels() && frames > 0; ++c) {
      std::copy_n(delayedPointers[c] + frames, lookahead, delayedPointers[c]);
    }
  }

private:
  using Part = IAudioProcessor<Sample, LimiterProtocol>;

  std::size_t lookahead;              // the delay, frames
  MultiChannelBuffer<Sample> history; // each channel's `lookahead` frames before the block, then the block
  std::unique_ptr<Part> detector;     // the gain computer
  std::unique_ptr<Part> amplifier;    // gain, clip, output gain
  // The detector's gain per channel and frame: linked over the channels, so every channel is the one vector.
  std::vector<GainFactor> gainStorage;
  std::vector<GainFactor*> gainPointers;
  MultiBufferView<GainFactor> gainFactors;
  std::vector<Sample*> inputPointers;   // each channel's block in `history`
  std::vector<Sample*> delayedPointers; // each channel's start of `history`: the audio `lookahead` late
  MultiBufferView<Sample> inputSlot;    // the blocks in `history`
  MultiBufferView<Sample> delayed;      // the audio `lookahead` frames late, in `history`
  MessageQueue<Message> messageQueue;   // inbox, drained before each block
};

} // namespace tes::dsp
