#pragma once

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <variant>
#include <vector>

#include "dsp/audio_unit.h"
#include "dsp/delay_line.h"
#include "dsp/message_queue.h"
#include "dsp/overloaded.h"
#include "dsp/protocol.h"

namespace tes::dsp {

// Delays every channel of a block by a whole number of samples, changeable by message up to a maximum
// fixed at construction. Messages wait in a queue until the audio thread drains them before a block.
// Movable (with its queued messages), not copyable.
template <typename T>
class Delay final : public IAudioProcessor<T, DelayProtocol> {
  static_assert(std::is_same_v<T, double>, "buffers carry double");

public:
  using Message = typename IAudioProcessor<T, DelayProtocol>::Message;

  // `channels` lines of maxDelaySamples, each delaying by delaySamples (clamped); an empty queue.
  Delay(std::size_t channels, std::size_t delaySamples, std::size_t maxDelaySamples)
      : lines(channels, DelayLine(maxDelaySamples, delaySamples)) {}

  Delay(Delay&&) noexcept = default;
  Delay& operator=(Delay&&) noexcept = default;
  Delay(const Delay&) = delete;
  Delay& operator=(const Delay&) = delete;
  ~Delay() override = default;

  // any thread. False when the queue was full and the message was dropped.
  bool PushMessage(const Message& message) noexcept override { return messageQueue.Push(message); }

  // audio thread. A channel index without a line is ignored.
  void HandleMessage(const Message& message) noexcept override {
    std::visit(Overloaded{
                   [this](const SetDelaySamples& m) {
                     for (DelayLine& line : lines) {
                       line.SetDelay(m.samples);
                     }
                   },
                   [this](const SetChannelDelaySamples& m) {
                     if (m.channel < lines.size()) {
                       lines[m.channel].SetDelay(m.samples);
                     }
                   },
                   [this](const ClearBuffers&) {
                     for (DelayLine& line : lines) {
                       line.Clear();
                     }
                   },
               },
               message);
  }

  // audio thread
  void DrainMessages() noexcept override {
    messageQueue.Drain([this](const Message& message) { HandleMessage(message); });
  }

  // audio thread. Input and output may be the same buffer. Channels beyond the line count are not touched.
  void Process(const ProcessContext& context) noexcept override {
    const std::size_t channels =
        std::min({context.input->GetNumChannels(), context.output->GetNumChannels(), lines.size()});
    for (std::size_t c = 0; c < channels; ++c) {
      lines[c].Process(context.input->GetChannel(c), context.output->GetChannel(c), context.frames);
    }
  }

private:
  std::vector<DelayLine> lines;       // one per channel
  MessageQueue<Message> messageQueue; // inbox, drained before each block
};

} // namespace tes::dsp
