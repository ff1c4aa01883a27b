#pragma once

#include "dsp/process_context.h"

namespace tes::dsp {

// The one interface of every audio unit. Settings never change through setters: they arrive as messages, which
// the audio thread applies at the start of a block, before processing it: handed over directly by the unit's
// owner (HandleMessage), or pushed from any thread and drained.
// Per block the audio thread calls DrainMessages once, then Process once. Everything but PushMessage runs on
// the audio thread and so allocates, locks and throws nothing.
template <typename T, typename Protocol>
class IAudioProcessor {
public:
  using Message = typename Protocol::Message;

  virtual ~IAudioProcessor() = default;

  // any thread. Never blocks or waits for the audio thread. The result tells whether the message was taken
  // (false: dropped on a full queue); no caller needs it.
  virtual bool PushMessage(const Message& message) noexcept = 0;

  // audio thread: applies the message at once; kinds the unit does not act on do nothing.
  virtual void HandleMessage(const Message& message) noexcept = 0;

  // audio thread, at the start of each block.
  virtual void DrainMessages() noexcept = 0;

  // audio thread: context.frames frames from context.input to context.output.
  virtual void Process(const ProcessContext& context) noexcept = 0;

protected:
  IAudioProcessor() = default;
  IAudioProcessor(const IAudioProcessor&) = default;
  IAudioProcessor(IAudioProcessor&&) noexcept = default;
  IAudioProcessor& operator=(const IAudioProcessor&) = default;
  IAudioProcessor& operator=(IAudioProcessor&&) noexcept = default;
};

} // namespace tes::dsp
