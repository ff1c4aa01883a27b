#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <mutex>
#include <span>

#include <boost/circular_buffer.hpp>
#include <concurrentqueue/concurrentqueue.h>

namespace tes {

// Hands oversampled samples from the audio thread to one editor display (a meter or an oscilloscope).
//
// One producer (the audio thread, `Push`) and one consumer (the UI thread, `Drain` and `WindowSample`).
// The queue's storage is allocated when the feed is built or resized, so a push never allocates; a push into a
// full queue drops the element. The consumer moves whole display columns from the queue into `history`, a ring
// that always holds `HistorySize()` elements, and then reads a window of the newest ones.
//
// `Resize` (host thread, processing stopped) and the consumer's calls exclude each other through `windowMutex`;
// `Push` never takes it. A window that no longer fits a resized feed is clamped to it.
template <typename T>
class ScopeFeed {
public:
  ScopeFeed(std::size_t length, const T& fillValue);
  ~ScopeFeed() = default;
  ScopeFeed(const ScopeFeed&) = delete;
  ScopeFeed& operator=(const ScopeFeed&) = delete;

  // host thread, processing stopped: new history full of the fill value, new empty queue, pending 0.
  // The window fields stay until the next drain, which fits them to the new history.
  void Resize(std::size_t length);

  // audio thread: true when the element was queued, false when the queue was full and it was dropped.
  bool Push(const T& element) noexcept {
    if (!channel->queue.try_enqueue(channel->producerToken, element)) {
      return false;
    }
    pending.fetch_add(1, std::memory_order_seq_cst);
    return true;
  }

  // audio thread: the elements in order, as repeated single pushes would queue them (a full queue drops the
  // rest), at a fraction of the cost. Returns how many were queued.
  std::size_t Push(std::span<const T> elements) noexcept {
    std::size_t queued = elements.size();
    if (!channel->queue.try_enqueue_bulk(channel->producerToken, elements.data(), elements.size())) {
      // Not all of them fit: queue what does, one by one.
      queued = 0;
      while (queued < elements.size() && channel->queue.try_enqueue(channel->producerToken, elements[queued])) {
        ++queued;
      }
    }
    pending.fetch_add(static_cast<std::int64_t>(queued), std::memory_order_seq_cst);
    return queued;
  }

  // UI thread: takes every pending element in whole columns of `samplesPerColumn` (0 counts as 1) into the
  // history and makes the window the newest columns x samplesPerColumn elements (at most the history size).
  // Returns the number of elements taken.
  std::size_t Drain(std::size_t columns, std::size_t samplesPerColumn);

  // UI thread, after a drain: element i of the window, oldest first. An index past the history's end reads its
  // newest element. Takes the feed's lock for the read.
  T WindowSample(std::size_t i) const;

  // UI thread, after a drain: calls visit(element) for window elements first, first + 1, ... (count of them,
  // oldest first) under one lock: a bulk WindowSample. It stops at the newest element the history holds now, so a
  // resize since the drain shortens the run instead of reading past the history. Returns how many it visited.
  // `visit` must not call back into the feed.
  template <typename Visit>
  std::size_t VisitWindow(std::size_t first, std::size_t count, Visit&& visit) const;

  // UI thread: number of elements the history holds (its capacity; it is always full).
  std::size_t HistorySize() const;

  std::int64_t Pending() const noexcept { return pending.load(std::memory_order_seq_cst); }
  const T& FillValue() const noexcept { return fillValue; }

  // The window the last drain set (UI thread).
  std::uint64_t WindowColumns() const noexcept { return windowColumns; }
  std::uint64_t WindowSamples() const noexcept { return windowSamples; }
  std::uint64_t WindowStart() const noexcept { return windowStart; }
  std::uint64_t SamplesPerColumn() const noexcept { return samplesPerColumn; }

private:
  // The queue with its two tokens: built and replaced together, tokens destroyed before their queue.
  struct Channel {
    explicit Channel(std::size_t length) : queue(length), producerToken(queue), consumerToken(queue) {}
    moodycamel::ConcurrentQueue<T> queue;
    moodycamel::ProducerToken producerToken;
    moodycamel::ConsumerToken consumerToken;
  };

  void ClampWindow() noexcept;

  boost::circular_buffer<T> history;
  std::atomic<std::int64_t> pending{0};
  std::uint64_t windowColumns = 0;
  std::uint64_t windowSamples = 0;
  std::uint64_t windowStart = 0;
  T fillValue;
  std::uint64_t samplesPerColumn = 1;
  std::unique_ptr<Channel> channel;
  mutable std::mutex windowMutex;
};

template <typename T>
ScopeFeed<T>::ScopeFeed(std::size_t length, const T& fill)
    : history(length, fill), fillValue(fill), channel(std::make_unique<Channel>(length)) {}

template <typename T>
void ScopeFeed<T>::Resize(std::size_t length) {
  const std::lock_guard lock(windowMutex);
  if (length == history.capacity()) {
    // Same size (a new block size at the same rate): empty the feed in place; its storage is large and
    // building it again costs far more than clearing it.
    std::fill(history.begin(), history.end(), fillValue);
    struct Discard {
      Discard& operator*() noexcept { return *this; }
      Discard& operator++() noexcept { return *this; }
      Discard operator++(int) noexcept { return *this; }
      Discard& operator=(const T&) noexcept { return *this; }
    };
    while (channel->queue.try_dequeue_bulk(channel->consumerToken, Discard{}, history.capacity() + 1) > 0) {
    }
  } else {
    // Free the old storage first: the feeds are large and a reset should not need twice their memory.
    channel.reset();
    history = boost::circular_buffer<T>();
    history = boost::circular_buffer<T>(length, fillValue);
    channel = std::make_unique<Channel>(length);
  }
  pending.store(0, std::memory_order_seq_cst);
}

template <typename T>
std::size_t ScopeFeed<T>::Drain(std::size_t columns, std::size_t perColumn) {
  const std::lock_guard lock(windowMutex);
  windowColumns = columns;
  samplesPerColumn = std::max<std::size_t>(perColumn, 1);
  windowSamples = windowColumns * samplesPerColumn;

  const auto available = std::max<std::int64_t>(pending.load(std::memory_order_seq_cst), 0);
  const auto wholeColumns =
      static_cast<std::size_t>(available) - static_cast<std::size_t>(available) % samplesPerColumn;
  const std::size_t taken =
      wholeColumns == 0
          ? 0
          : channel->queue.try_dequeue_bulk(channel->consumerToken, std::back_inserter(history), wholeColumns);
  pending.fetch_sub(static_cast<std::int64_t>(taken), std::memory_order_seq_cst);
  ClampWindow();
  return taken;
}

template <typename T>
T ScopeFeed<T>::WindowSample(std::size_t i) const {
  const std::lock_guard lock(windowMutex);
  if (history.empty()) {
    return fillValue;
  }
  const std::size_t index = std::min<std::uint64_t>(windowStart + i, history.size() - 1);
  return history[index];
}

template <typename T>
template <typename Visit>
std::size_t ScopeFeed<T>::VisitWindow(std::size_t first, std::size_t count, Visit&& visit) const {
  const std::lock_guard lock(windowMutex);
  const std::size_t size = history.size();
  const std::size_t start = static_cast<std::size_t>(std::min<std::uint64_t>(windowStart, size));
  if (first >= size - start) {
    return 0;
  }
  const std::size_t begin = start + first;
  const std::size_t n = std::min(count, size - begin);
  // The ring is at most two contiguous runs; walk them by pointer rather than through the ring's iterator.
  const auto [one, oneSize] = history.array_one();
  const T* const two = history.array_two().first;
  std::size_t i = begin;
  const std::size_t end = begin + n;
  for (; i < end && i < oneSize; ++i) {
    visit(one[i]);
  }
  for (; i < end; ++i) {
    visit(two[i - oneSize]);
  }
  return n;
}

template <typename T>
std::size_t ScopeFeed<T>::HistorySize() const {
  const std::lock_guard lock(windowMutex);
  return history.size();
}

template <typename T>
void ScopeFeed<T>::ClampWindow() noexcept {
  // A window wider than the history (asked for, or left by a shrinking resize) shows the whole history.
  windowSamples = std::min<std::uint64_t>(windowSamples, history.size());
  windowStart = history.size() - windowSamples;
}

using StereoSample = std::array<double, 2>;
using StereoScopeFeed = ScopeFeed<StereoSample>;
using MonoScopeFeed = ScopeFeed<double>;

extern template class ScopeFeed<StereoSample>;
extern template class ScopeFeed<double>;

} // namespace tes
