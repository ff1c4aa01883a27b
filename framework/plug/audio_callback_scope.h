#pragma once

#include <atomic>
#include <thread>

namespace iplug {

// Which thread is inside a plug-in's host audio callback (the block's parameter changes and the processing),
// if any. There the plug-in may apply changes to its units directly: the audio thread is their consumer.
// Kept per plug-in rather than in thread-local storage: in a module a host loads, the first use of such
// storage on a new thread allocates.
class AudioCallbackThread {
public:
  // any thread
  bool IsCurrent() const noexcept { return inside.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

private:
  friend class AudioCallbackScope;
  std::atomic<std::thread::id> inside{};
  static_assert(std::atomic<std::thread::id>::is_always_lock_free);
};

// audio thread: marks the calling thread as inside the audio callback while alive.
class AudioCallbackScope {
public:
  explicit AudioCallbackScope(AudioCallbackThread& thread) noexcept
      : thread(thread), previous(thread.inside.exchange(std::this_thread::get_id(), std::memory_order_relaxed)) {}
  ~AudioCallbackScope() { thread.inside.store(previous, std::memory_order_relaxed); }
  AudioCallbackScope(const AudioCallbackScope&) = delete;
  AudioCallbackScope& operator=(const AudioCallbackScope&) = delete;

private:
  AudioCallbackThread& thread;
  std::thread::id previous;
};

} // namespace iplug
