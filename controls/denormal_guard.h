#pragma once

#include <cstdint>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace tes::control {

// Flushes denormals to zero and treats denormal inputs as zero on this thread while it lives, so that a
// filter ringing out towards zero stays fast; the previous mode word comes back whole when it goes, also when
// an exception passes. Does nothing on a processor without the SSE control word.
class DenormalGuard {
public:
  static constexpr std::uint32_t kFlushToZero = 0x8000;
  static constexpr std::uint32_t kDenormalsAreZero = 0x0040;

  DenormalGuard() noexcept {
#if defined(__SSE__)
    saved = _mm_getcsr();
    _mm_setcsr(saved | kFlushToZero | kDenormalsAreZero);
#endif
  }
  ~DenormalGuard() {
#if defined(__SSE__)
    _mm_setcsr(saved);
#endif
  }
  DenormalGuard(const DenormalGuard&) = delete;
  DenormalGuard& operator=(const DenormalGuard&) = delete;

  // The mode word as it was when the guard was made (0 without SSE).
  std::uint32_t SavedWord() const noexcept { return saved; }

private:
  std::uint32_t saved = 0;
};

} // namespace tes::control
