#pragma once

namespace iplug {

namespace detail {
inline thread_local bool inAudioCallback = false;
}

// True on the thread that is inside the host's audio callback (the block's parameter changes and the
// processing). There the plug-in may apply changes to its units directly: the audio thread is their consumer.
inline bool InAudioCallback() noexcept { return detail::inAudioCallback; }

// audio thread: marks the calling thread as inside the audio callback while alive.
class AudioCallbackScope {
public:
  AudioCallbackScope() noexcept : wasInside(detail::inAudioCallback) { detail::inAudioCallback = true; }
  ~AudioCallbackScope() { detail::inAudioCallback = wasInside; }
  AudioCallbackScope(const AudioCallbackScope&) = delete;
  AudioCallbackScope& operator=(const AudioCallbackScope&) = delete;

private:
  bool wasInside;
};

} // namespace iplug
