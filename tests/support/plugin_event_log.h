#pragma once

#include <xmmintrin.h>

#include <algorithm>
#include <array>
#include <cstddef>

namespace tes::test {

// What the framework called on a test plug-in, in order. A fixed array, so that recording on the audio
// thread allocates nothing; one thread records at a time (threading tests turn recording off).
class PluginEventLog {
public:
  enum class Kind { kChange, kChangeUI, kReset, kBlock };
  struct Event {
    Kind kind;
    int value;  // parameter index, block size for a reset, or frames for a block
    int source; // ParamSource, or connected input channels for a block
  };
  static constexpr int kMaxEvents = 4096;

  explicit PluginEventLog(bool recordEvents = true) noexcept : recording(recordEvents) {}

  int EventCount() const noexcept { return std::min(eventCount, kMaxEvents); }
  const Event& EventAt(int i) const noexcept { return events[static_cast<std::size_t>(i)]; }
  void ClearEvents() noexcept { eventCount = 0; }
  // The SSE control word (flush modes, rounding) the last recorded block and parameter change ran with.
  unsigned BlockControlWord() const noexcept { return blockControlWord; }
  unsigned ChangeControlWord() const noexcept { return changeControlWord; }
  int CountOf(Kind kind) const noexcept {
    int n = 0;
    for (int i = 0; i < EventCount(); ++i)
      n += EventAt(i).kind == kind ? 1 : 0;
    return n;
  }

protected:
  void Record(Kind kind, int value, int source) noexcept {
    if (!recording)
      return;
    if (eventCount < kMaxEvents)
      events[static_cast<std::size_t>(eventCount)] = Event{kind, value, source};
    ++eventCount;
    if (kind == Kind::kBlock)
      blockControlWord = _mm_getcsr();
    if (kind == Kind::kChange)
      changeControlWord = _mm_getcsr();
  }

private:
  bool recording;
  std::array<Event, kMaxEvents> events{};
  int eventCount = 0;
  unsigned blockControlWord = 0;
  unsigned changeControlWord = 0;
};

} // namespace tes::test
