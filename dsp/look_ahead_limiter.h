#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include "dsp/amplifier.h"
#include "dsp/audio_unit.h"
#include "dsp/delay.h"
#include "dsp/delay_room.h"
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
      : lookaheadDelay(channels, lookahead, DelayRoomFor(lookahead, maxFrames)), detector(std::move(detector)),
        amplifier(std::move(amplifier)), gainFactors(channels, maxFrames), delayed(channels, maxFrames) {}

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

  // audio thread. Input and output may be the same buffer. Allocates nothing.
  void Process(const ProcessContext& context) noexcept override {
    lookaheadDelay.Process({context.frames, context.input, &delayed, nullptr});
    // The detector sees the audio before the look-ahead delay.
    detector->Process({context.frames, context.input, &gainFactors, nullptr});
    amplifier->Process({context.frames, &delayed, context.output, &gainFactors});
  }

private:
  using Part = IAudioProcessor<Sample, LimiterProtocol>;

  Delay<Sample> lookaheadDelay;               // the audio, `lookahead` frames late
  std::unique_ptr<Part> detector;             // the gain computer
  std::unique_ptr<Part> amplifier;            // gain, clip, output gain
  MultiChannelBuffer<GainFactor> gainFactors; // the detector's gain per channel and frame
  MultiChannelBuffer<Sample> delayed;         // the audio after lookaheadDelay
  MessageQueue<Message> messageQueue;         // inbox, drained before each block
};

} // namespace tes::dsp
