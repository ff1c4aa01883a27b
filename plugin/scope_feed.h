#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <stdexcept>
#include <vector>

#include "dsp/vector_math.h"
#include "plugin/compact_element.h"
#include "plugin/zeroed_pages.h"

namespace tes {

// Hands oversampled samples from the audio thread to one editor display (a meter or an oscilloscope).
//
// One producer (the audio thread, `Push`) and one consumer (the UI thread, `Drain` and the window reads). Both
// work in one ring of single-precision elements (CompactElement), allocated when the feed is built or resized,
// so a push never allocates. The ring holds the history, the `HistorySize()` newest elements the consumer took,
// followed by room for `Room()` elements pushed and not yet taken; a push that finds no room left drops the
// element. Room comes in whole blocks of kRoomBlock elements: a feed takes in up to kRoomBlock - 1 elements
// more than asked for.
//
// A slot keeps its element's bits XOR the fill value's, so the fill value is all zero bits: a new ring is fresh
// zero pages (ZeroedPages) that nothing writes before the producer does, and building a feed costs no time. A
// feed built for Residency::kOnRequest drops what is pushed until RequestResidency has had its ring's pages made
// resident, and its window reads the fill value till then: the producer never faults a page in.
//
// Taking elements moves the history's end over them in place: nothing is copied, and the slots the history
// leaves become room for the producer. `pending` hands both over: the producer adds what it wrote after writing
// it, the consumer subtracts what it took after moving the history's end, so neither side ever touches a slot
// the other may be using.
//
// `Resize` (host thread, processing stopped) and the consumer's calls exclude each other through `windowMutex`;
// `Push` never takes it. A window that no longer fits a resized feed is clamped to it.
template <typename T>
class ScopeFeed {
public:
  using Compact = CompactElement<T>;
  using Stored = typename Compact::Stored;
  static constexpr std::size_t kRoomBlock = 32;

  // A history of `length` elements full of the fill value, with room for `room` pending elements (as many as
  // the history holds when not given). A length and room beyond memory throw std::length_error, as in Resize.
  // `residency` applies to this ring and every ring a resize brings.
  ScopeFeed(std::size_t length, const T& fillValue) : ScopeFeed(length, length, fillValue) {}
  ScopeFeed(std::size_t length, std::size_t room, const T& fillValue, Residency residency = Residency::kNow);
  ~ScopeFeed() = default;
  ScopeFeed(const ScopeFeed&) = delete;
  ScopeFeed& operator=(const ScopeFeed&) = delete;

  // host thread, processing stopped: new history full of the fill value, no pending element.
  // The window fields stay until the next drain, which fits them to the new history.
  void Resize(std::size_t length) { Resize(length, length); }
  void Resize(std::size_t length, std::size_t room);

  // host thread: for a feed built for Residency::kOnRequest, has the shared worker make the ring resident (again
  // after a resize that brought a new ring). Returns at once.
  void RequestResidency() noexcept { ring.RequestResidency(); }

  // audio thread: true when the element was queued, false when it was dropped (no room, or the ring's pages are
  // not resident yet).
  bool Push(const T& element) noexcept { return Push(std::span<const T>(&element, 1)) == 1; }

  // audio thread: the elements in order, as repeated single pushes would queue them (what finds no room is
  // dropped, and everything while the ring's pages are not resident), at a fraction of the cost. Returns how
  // many were queued.
  std::size_t Push(std::span<const T> elements) noexcept;

  // audio thread (the producer of both feeds): first.Push(elements), then second.Push(elements), with the same
  // results, in one pass over the elements both queue when the feeds share their fill value. The plug-in pushes
  // each block of its input and of its output into a scope and a meter.
  static void PushToBoth(ScopeFeed& first, ScopeFeed& second, std::span<const T> elements) noexcept;

  // UI thread: takes every pending element in whole columns of `samplesPerColumn` (0 counts as 1) into the
  // history and makes the window the newest columns x samplesPerColumn elements (at most the history size).
  // Returns the number of elements taken.
  std::size_t Drain(std::size_t columns, std::size_t samplesPerColumn);

  // UI thread, after a drain: calls visit(element) for window elements first, first + 1, ... (count of them,
  // oldest first, each as a T) under one lock. It stops at the newest element the history
  // holds now, so a resize since the drain shortens the run instead of reading past the history. Returns how many
  // it visited. `visit` must not call back into the feed.
  template <typename Visit>
  std::size_t VisitWindow(std::size_t first, std::size_t count, Visit&& visit) const;

  // UI thread: number of elements the history holds (its capacity; it is always full).
  std::size_t HistorySize() const;
  // UI thread: how many elements may wait to be taken.
  std::size_t Room() const;

  std::int64_t Pending() const noexcept { return pending.load(std::memory_order_seq_cst); }
  const T& FillValue() const noexcept { return fillValue; }

  // The window the last drain set (UI thread).
  std::uint64_t WindowColumns() const noexcept { return windowColumns; }
  std::uint64_t WindowSamples() const noexcept { return windowSamples; }
  std::uint64_t WindowStart() const noexcept { return windowStart; }
  std::uint64_t SamplesPerColumn() const noexcept { return samplesPerColumn; }

private:
  // The slots of a ring of `length` history and `room` (rounded up to whole blocks) room elements.
  static std::size_t RingSize(std::size_t length, std::size_t room);
  void ClampWindow() noexcept;
  // The ring slot `steps` after `slot` (steps at most the ring's size).
  std::size_t Advance(std::size_t slot, std::size_t steps) const noexcept {
    const std::size_t next = slot + steps;
    return next >= ring.Size() ? next - ring.Size() : next;
  }

  // A stored element's words; a slot holds them XOR the fill value's.
  using Bits = std::array<std::uint32_t, sizeof(Stored) / sizeof(std::uint32_t)>;
  static_assert(sizeof(Stored) % sizeof(std::uint32_t) == 0);
  // The elements are one or two doubles, each packed into one word by a cast to float.
  static constexpr std::size_t kWords = sizeof(Bits) / sizeof(std::uint32_t);
  static_assert(sizeof(T) == kWords * sizeof(double) && kWords <= 2);
  // The fill value's words as the narrowing loop takes them: the first for even words, the last for odd ones.
  static std::uint64_t FillMasks(const Bits& bits) noexcept {
    return std::uint64_t{bits[0]} | std::uint64_t{bits[kWords - 1]} << 32;
  }
  // to[i] = from[i] packed, its words XOR the fill value's, for i < count: in vectors of the processor's width,
  // each word as Compact::Pack rounds it.
  void EncodeRun(const T* from, std::size_t count, Bits* to) const noexcept {
    vectorMath->narrowMasked(reinterpret_cast<const double*>(from), reinterpret_cast<std::uint32_t*>(to),
                             count * kWords, fillMasks);
  }
  // How many of `count` elements a push queues now: none while the ring's pages are not resident.
  std::size_t Queueable(std::size_t count) const noexcept {
    if (!ring.Resident()) {
      return 0;
    }
    // The consumer only ever lowers `pending`: a stale value here leaves less room, never too much.
    const auto waiting = static_cast<std::size_t>(std::max<std::int64_t>(pending.load(std::memory_order_seq_cst), 0));
    const std::size_t free = roomLength > waiting ? roomLength - waiting : 0;
    return std::min(count, free);
  }
  // Encodes `count` elements into the ring from slot `slot` on, across its wrap (count at most the room).
  void EncodeFrom(std::size_t slot, const T* from, std::size_t count) noexcept {
    const std::size_t firstRun = std::min(count, ring.Size() - slot);
    EncodeRun(from, firstRun, ring.data() + slot);
    EncodeRun(from + firstRun, count - firstRun, ring.data());
  }
  // Hands `queued` elements written from the write slot on over to the consumer.
  void Commit(std::size_t queued) noexcept {
    writeSlot = Advance(writeSlot, queued);
    if (queued > 0) {
      ringWritten.store(true, std::memory_order_relaxed);
      pending.fetch_add(static_cast<std::int64_t>(queued), std::memory_order_seq_cst);
    }
  }
  T Decode(Bits bits) const noexcept {
    for (std::size_t w = 0; w < bits.size(); ++w) {
      bits[w] ^= fillBits[w];
    }
    return Compact::Unpack(std::bit_cast<Stored>(bits));
  }

  ZeroedPages<Bits> ring; // history, then room: historyLength + roomLength slots
  Residency residency;
  // Whether a push has written the ring since it was last all fill values (producer sets, Resize clears).
  std::atomic<bool> ringWritten{false};
  std::size_t historyLength = 0;
  std::size_t roomLength = 0;
  std::size_t writeSlot = 0;    // producer's: where the next pushed element goes
  std::size_t historyStart = 0; // consumer's: the history's oldest slot; its end is historyLength slots on
  std::atomic<std::int64_t> pending{0};
  std::uint64_t windowColumns = 0;
  std::uint64_t windowSamples = 0;
  std::uint64_t windowStart = 0;
  T fillValue;
  Bits fillBits;
  std::uint64_t fillMasks;
  const dsp::VectorMath* vectorMath; // the encoding loop, for this processor
  std::uint64_t samplesPerColumn = 1;
  mutable std::mutex windowMutex;
};

template <typename T>
ScopeFeed<T>::ScopeFeed(std::size_t length, std::size_t room, const T& fill, Residency ringResidency)
    : ring(RingSize(length, room), ringResidency), residency(ringResidency), historyLength(length),
      roomLength(ring.Size() - length), fillValue(fill), fillBits(std::bit_cast<Bits>(Compact::Pack(fill))),
      fillMasks(FillMasks(fillBits)), vectorMath(&dsp::ActiveVectorMath()) {
  writeSlot = Advance(0, length);
}

template <typename T>
void ScopeFeed<T>::Resize(std::size_t length, std::size_t room) {
  const std::size_t size = RingSize(length, room);
  const std::lock_guard lock(windowMutex);
  if (size == ring.Size()) {
    // The same ring (a new block size at the same rate): refill it in place if a push wrote it, so that the
    // producer does not touch its pages afresh.
    if (ringWritten.load(std::memory_order_relaxed)) {
      std::fill_n(ring.data(), ring.Size(), Bits{});
    }
  } else {
    // Free the old ring first: a reset should not need the memory of both. Should the new one fail, the feed
    // is left empty (no history, no room) rather than pointing past its storage.
    ring = ZeroedPages<Bits>();
    historyLength = 0;
    roomLength = 0;
    historyStart = 0;
    writeSlot = 0;
    pending.store(0, std::memory_order_seq_cst);
    ring = ZeroedPages<Bits>(size, residency);
  }
  ringWritten.store(false, std::memory_order_relaxed);
  historyLength = length;
  roomLength = size - length;
  historyStart = 0;
  writeSlot = Advance(0, length);
  pending.store(0, std::memory_order_seq_cst);
}

template <typename T>
std::size_t ScopeFeed<T>::RingSize(std::size_t length, std::size_t room) {
  const std::size_t largest = std::vector<Bits>().max_size() - kRoomBlock;
  if (room > largest || length > largest - room) {
    throw std::length_error("a scope feed longer than memory");
  }
  return length + (room + kRoomBlock - 1) / kRoomBlock * kRoomBlock;
}

template <typename T>
std::size_t ScopeFeed<T>::Push(std::span<const T> elements) noexcept {
  const std::size_t queued = Queueable(elements.size());
  EncodeFrom(writeSlot, elements.data(), queued);
  Commit(queued);
  return queued;
}

template <typename T>
void ScopeFeed<T>::PushToBoth(ScopeFeed& first, ScopeFeed& second, std::span<const T> elements) noexcept {
  if (&first == &second || first.fillMasks != second.fillMasks || first.vectorMath != second.vectorMath) {
    first.Push(elements);
    second.Push(elements);
    return;
  }
  const std::size_t firstQueued = first.Queueable(elements.size());
  const std::size_t secondQueued = second.Queueable(elements.size());
  const std::size_t both = std::min(firstQueued, secondQueued);
  // The elements both queue, in runs that wrap neither ring.
  std::size_t firstSlot = first.writeSlot;
  std::size_t secondSlot = second.writeSlot;
  for (std::size_t done = 0; done < both;) {
    const std::size_t run = std::min({both - done, first.ring.Size() - firstSlot, second.ring.Size() - secondSlot});
    first.vectorMath->narrowMaskedTwice(reinterpret_cast<const double*>(elements.data() + done),
                                        reinterpret_cast<std::uint32_t*>(first.ring.data() + firstSlot),
                                        reinterpret_cast<std::uint32_t*>(second.ring.data() + secondSlot), run * kWords,
                                        first.fillMasks);
    done += run;
    firstSlot = first.Advance(firstSlot, run);
    secondSlot = second.Advance(secondSlot, run);
  }
  // What only the roomier feed queues.
  first.EncodeFrom(firstSlot, elements.data() + both, firstQueued - both);
  second.EncodeFrom(secondSlot, elements.data() + both, secondQueued - both);
  first.Commit(firstQueued);
  second.Commit(secondQueued);
}

template <typename T>
std::size_t ScopeFeed<T>::Drain(std::size_t columns, std::size_t perColumn) {
  const std::lock_guard lock(windowMutex);
  windowColumns = columns;
  samplesPerColumn = std::max<std::size_t>(perColumn, 1);
  windowSamples = windowColumns * samplesPerColumn;

  const auto available = static_cast<std::size_t>(std::max<std::int64_t>(pending.load(std::memory_order_seq_cst), 0));
  const std::size_t taken = available - available % samplesPerColumn;
  if (taken > 0) {
    // The taken elements already follow the history: its end moves over them and its oldest slots become room.
    historyStart = Advance(historyStart, taken);
    pending.fetch_sub(static_cast<std::int64_t>(taken), std::memory_order_seq_cst);
  }
  ClampWindow();
  return taken;
}

template <typename T>
template <typename Visit>
std::size_t ScopeFeed<T>::VisitWindow(std::size_t first, std::size_t count, Visit&& visit) const {
  const std::lock_guard lock(windowMutex);
  const std::size_t size = historyLength;
  const std::size_t start = static_cast<std::size_t>(std::min<std::uint64_t>(windowStart, size));
  if (first >= size - start) {
    return 0;
  }
  const std::size_t n = std::min(count, size - start - first);
  if (!ring.Resident()) {
    for (std::size_t i = 0; i < n; ++i) {
      visit(fillValue); // what the pages will read once resident
    }
    return n;
  }
  // At most two contiguous runs of the ring: walk them by pointer.
  const std::size_t begin = Advance(historyStart, start + first);
  const std::size_t firstRun = std::min(n, ring.Size() - begin);
  const Bits* const slots = ring.data();
  for (std::size_t i = 0; i < firstRun; ++i) {
    visit(Decode(slots[begin + i]));
  }
  for (std::size_t i = 0; i < n - firstRun; ++i) {
    visit(Decode(slots[i]));
  }
  return n;
}

template <typename T>
std::size_t ScopeFeed<T>::HistorySize() const {
  const std::lock_guard lock(windowMutex);
  return historyLength;
}

template <typename T>
std::size_t ScopeFeed<T>::Room() const {
  const std::lock_guard lock(windowMutex);
  return roomLength;
}

template <typename T>
void ScopeFeed<T>::ClampWindow() noexcept {
  // A window wider than the history (asked for, or left by a shrinking resize) shows the whole history.
  windowSamples = std::min<std::uint64_t>(windowSamples, historyLength);
  windowStart = historyLength - windowSamples;
}

using StereoSample = std::array<double, 2>;
using StereoScopeFeed = ScopeFeed<StereoSample>;
using MonoScopeFeed = ScopeFeed<double>;

extern template class ScopeFeed<StereoSample>;
extern template class ScopeFeed<double>;

} // namespace tes
