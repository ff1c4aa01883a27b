#include "dsp/message_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "dsp/protocol.h"
#include "tests/support/allocation_counter.h"

namespace tes::dsp {
namespace {

using Message = LimiterProtocol::Message;

// Pushes attack messages numbered first, first + 1, ... and returns how many were taken.
std::size_t PushNumbered(MessageQueue<Message>& queue, std::size_t first, std::size_t count) {
  std::size_t taken = 0;
  for (std::size_t i = 0; i < count; ++i) {
    taken += queue.Push(SetAttackSamples{first + i}) ? 1 : 0;
  }
  return taken;
}

std::vector<std::size_t> DrainNumbers(MessageQueue<Message>& queue) {
  std::vector<std::size_t> numbers;
  numbers.reserve(kMaxQueuedMessages);
  queue.Drain([&](const Message& m) { numbers.push_back(std::get<SetAttackSamples>(m).samples); });
  return numbers;
}

std::vector<std::size_t> Iota(std::size_t first, std::size_t count) {
  std::vector<std::size_t> v(count);
  for (std::size_t i = 0; i < count; ++i) {
    v[i] = first + i;
  }
  return v;
}

TEST(MessageQueue, NeverPushedDrainsNothing) {
  MessageQueue<Message> queue;
  EXPECT_TRUE(DrainNumbers(queue).empty());
}

TEST(MessageQueue, OverflowKeepsTheFirstMessagesInOrderAndDropsTheRest) {
  MessageQueue<Message> queue;
  EXPECT_EQ(PushNumbered(queue, 0, 1500), kMaxQueuedMessages);
  EXPECT_EQ(DrainNumbers(queue), Iota(0, kMaxQueuedMessages));
  EXPECT_TRUE(DrainNumbers(queue).empty());
}

// A producer fills 32-message blocks; a drained block returns to the pool only once all its 32 slots were
// used and taken. So after a round that stopped mid-block, the next round has that block's used slots less.
TEST(MessageQueue, DrainedBlocksAreReusedRoundAfterRound) {
  constexpr std::size_t kBlockSize = 32;
  MessageQueue<Message> queue;
  const std::size_t rounds[] = {1500, 1024, 37, 1024, 2000, 1, 5000};
  std::size_t first = 0;
  std::size_t enqueued = 0;
  for (const std::size_t pushed : rounds) {
    const std::size_t room = kMaxQueuedMessages - enqueued % kBlockSize;
    const std::size_t expected = std::min(pushed, room);
    EXPECT_EQ(PushNumbered(queue, first, pushed), expected) << "round of " << pushed;
    EXPECT_EQ(DrainNumbers(queue), Iota(first, expected)) << "round of " << pushed;
    first += pushed;
    enqueued += expected;
  }
}

// The first push of a thread registers its producer, the one allocation of the message path (which shows
// that the allocation check sees the queue's memory); after that pushing and draining allocate nothing,
// also when the queue overflows and when drained blocks are reused.
TEST(MessageQueue, PushAndDrainAllocateNothingOnceTheThreadIsRegistered) {
  MessageQueue<Message> queue;
  {
    test::AllocationGuard guard;
    queue.Push(std::monostate{});
    EXPECT_GT(guard.Count(), 0u);
  }
  std::size_t handled = 0;
  {
    test::AllocationGuard guard;
    for (int round = 0; round < 3; ++round) {
      PushNumbered(queue, 0, 1500);
      queue.Drain([&](const Message&) { ++handled; });
    }
    EXPECT_EQ(guard.Count(), 0u);
  }
  EXPECT_GE(handled, kMaxQueuedMessages);
}

TEST(MessageQueue, EachThreadsMessagesKeepTheirOrder) {
  MessageQueue<Message> queue;
  constexpr std::size_t kPerThread = 300;
  std::thread first([&] { PushNumbered(queue, 0, kPerThread); });
  std::thread second([&] { PushNumbered(queue, 10000, kPerThread); });
  first.join();
  second.join();
  std::vector<std::size_t> fromFirst;
  std::vector<std::size_t> fromSecond;
  for (const std::size_t n : DrainNumbers(queue)) {
    (n < 10000 ? fromFirst : fromSecond).push_back(n);
  }
  EXPECT_EQ(fromFirst, Iota(0, kPerThread));
  EXPECT_EQ(fromSecond, Iota(10000, kPerThread));
}

TEST(MessageQueue, SeveralPushingThreadsShareTheBound) {
  MessageQueue<Message> queue;
  std::size_t takenByOther = 0;
  std::thread other([&] { takenByOther = PushNumbered(queue, 10000, 1000); });
  other.join();
  const std::size_t takenHere = PushNumbered(queue, 0, 1000);
  EXPECT_LE(takenByOther + takenHere, kMaxQueuedMessages);
  EXPECT_EQ(DrainNumbers(queue).size(), takenByOther + takenHere);
}

TEST(MessageQueue, MovingTakesTheQueuedMessages) {
  MessageQueue<Message> source;
  PushNumbered(source, 0, 10);
  MessageQueue<Message> target(std::move(source));
  EXPECT_EQ(DrainNumbers(target), Iota(0, 10));

  MessageQueue<Message> assigned;
  PushNumbered(assigned, 100, 5);
  PushNumbered(target, 20, 3);
  assigned = std::move(target);
  EXPECT_EQ(DrainNumbers(assigned), Iota(20, 3));
}

} // namespace
} // namespace tes::dsp

namespace tes::dsp {
namespace {

// Pushing while the audio thread drains: every message taken arrives once and in its thread's order.
TEST(MessageQueue, ConcurrentPushAndDrainKeepOrder) {
  MessageQueue<Message> queue;
  constexpr std::size_t kCount = 20000;
  std::atomic<bool> done{false};
  std::size_t accepted = 0;
  std::thread pusher([&] {
    for (std::size_t i = 0; i < kCount; ++i) {
      accepted += queue.Push(SetAttackSamples{i}) ? 1 : 0;
    }
    done = true;
  });
  std::vector<std::size_t> seen;
  seen.reserve(kCount);
  const auto drain = [&] {
    queue.Drain([&](const Message& m) { seen.push_back(std::get<SetAttackSamples>(m).samples); });
  };
  while (!done) {
    drain();
  }
  pusher.join();
  drain();
  EXPECT_EQ(seen.size(), accepted);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}

} // namespace
} // namespace tes::dsp
