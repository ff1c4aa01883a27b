#pragma once

#include <array>
#include <cstddef>
#include <new>

#include <concurrentqueue/concurrentqueue.h>

namespace tes::dsp {

// Most messages that wait in one unit's queue, and most applied per block.
inline constexpr std::size_t kMaxQueuedMessages = 1024;
// Messages taken out of the queue at a time while draining: a small array, so that a new unit touches little
// fresh memory.
inline constexpr std::size_t kDrainBatchMessages = 32;

// The queue's memory comes from operator new (nothrow: a failed allocation drops the push), like every
// other allocation of the library, so that allocation checks see the queue's too.
struct MessageQueueTraits : moodycamel::ConcurrentQueueDefaultTraits {
  static void*(malloc)(std::size_t size) noexcept { return ::operator new(size, std::nothrow); }
  static void(free)(void* memory) noexcept { ::operator delete(memory); }
};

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

  // audio thread (the single consumer). Bulk dequeues of kDrainBatchMessages into the drain array, each
  // followed by `handle`(message) on every message taken, in that order, until a dequeue comes back short or
  // kMaxQueuedMessages were taken. Messages pushed meanwhile may wait for the next drain. Allocates nothing.
  template <typename Handler>
  void Drain(Handler&& handle) noexcept {
    for (std::size_t drained = 0; drained < kMaxQueuedMessages;) {
      const std::size_t taken = messageQueue.try_dequeue_bulk(drainedMessages.begin(), drainedMessages.size());
      for (std::size_t i = 0; i < taken; ++i) {
        handle(drainedMessages[i]);
      }
      drained += taken;
      if (taken < drainedMessages.size()) {
        return;
      }
    }
  }

private:
  moodycamel::ConcurrentQueue<Message, MessageQueueTraits> messageQueue;
  std::array<Message, kDrainBatchMessages> drainedMessages{};
};

} // namespace tes::dsp
