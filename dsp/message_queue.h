#pragma once

#include <array>
#include <cstddef>

#include <concurrentqueue/concurrentqueue.h>

namespace tes::dsp {

// Most messages that wait in one unit's queue, and most applied per block.
inline constexpr std::size_t kMaxQueuedMessages = 1024;

// The inbox of a queued unit: many threads push, the audio thread drains.
//
// The queue is built with room for kMaxQueuedMessages, i.e. 32 pre-allocated blocks of 32 messages shared by
// every pushing thread. Each pushing thread gets its own implicit producer on its first push (that
// registration is the only allocation of the message path); later pushes never allocate: when no free
// block is left the message is dropped. Each thread's messages come out in the order it pushed them.
// Movable (not thread-safe: only while nobody pushes or drains), not copyable.
template <typename Message>
class MessageQueue {
public:
  MessageQueue() : messageQueue(kMaxQueuedMessages) {}

  MessageQueue(MessageQueue&&) noexcept = default;
  MessageQueue& operator=(MessageQueue&&) noexcept = default;
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;
  ~MessageQueue() = default;

  // any thread. Lock-free; false when the message was dropped because the queue is full.
  bool Push(const Message& message) noexcept { return messageQueue.try_enqueue(message); }

  // audio thread (the single consumer). One bulk dequeue of at most kMaxQueuedMessages messages into the
  // drain array, then `handle`(message) on each in that order. Messages pushed meanwhile may wait for the
  // next drain. Allocates nothing.
  template <typename Handler>
  void Drain(Handler&& handle) noexcept {
    const std::size_t taken = messageQueue.try_dequeue_bulk(drainedMessages.begin(), drainedMessages.size());
    for (std::size_t i = 0; i < taken; ++i) {
      handle(drainedMessages[i]);
    }
  }

private:
  moodycamel::ConcurrentQueue<Message> messageQueue;
  std::array<Message, kMaxQueuedMessages> drainedMessages{};
};

} // namespace tes::dsp
