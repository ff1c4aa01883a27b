#pragma once

#include <chrono>

namespace iplug::igraphics {

// Milliseconds on a monotonic time line: what animations and fades measure against.
class Clock {
public:
  virtual ~Clock() = default;
  virtual double NowMs() const noexcept = 0;
};

class SteadyClock final : public Clock {
public:
  double NowMs() const noexcept override {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
};

// A clock that only moves when told to; tests drive animations with it.
class ManualClock final : public Clock {
public:
  double NowMs() const noexcept override { return mNowMs; }
  void SetMs(double nowMs) noexcept { mNowMs = nowMs; }
  void AdvanceMs(double deltaMs) noexcept { mNowMs += deltaMs; }

private:
  double mNowMs = 0.0;
};

} // namespace iplug::igraphics
