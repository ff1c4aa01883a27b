#pragma once

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define ORVANE_HAS_MXCSR 1
#else
#define ORVANE_HAS_MXCSR 0
#endif

namespace iplug {

// Flush-to-zero and denormals-are-zero for the lifetime of the scope, the caller's floating-point control
// word restored on the way out (status flags our arithmetic raised included). Every audio-thread entry of
// the bindings opens one, and so does the scopes' trigger search on the UI thread.
//
// Why this and not per-unit guards: on many processors subnormal operands and results take a slow path (tens
// of times the cost of a normal operation), and they come from everywhere at once: a host feeding subnormal
// input, every decaying filter, smoother and resampler state after loud audio. Setting the two
// modes for the whole entry makes every SSE/AVX operation of every unit cost the same whatever the
// samples are, without touching each unit's arithmetic; values below 2.2e-308 (some 6000 dB below full
// scale) become zero, which nobody can hear. Restoring the caller's word keeps the host's own arithmetic
// exactly as it was. Any thread: the modes are the calling thread's own.
class FlushDenormalsScope {
public:
  FlushDenormalsScope() noexcept {
#if ORVANE_HAS_MXCSR
    callerControl = _mm_getcsr();
    _mm_setcsr(callerControl | kFlushToZero | kDenormalsAreZero);
#endif
  }
  ~FlushDenormalsScope() {
#if ORVANE_HAS_MXCSR
    _mm_setcsr(callerControl);
#endif
  }
  FlushDenormalsScope(const FlushDenormalsScope&) = delete;
  FlushDenormalsScope& operator=(const FlushDenormalsScope&) = delete;

  // MXCSR bits: results that would be subnormal become zero; subnormal operands are read as zero.
  static constexpr unsigned kFlushToZero = 0x8000;
  static constexpr unsigned kDenormalsAreZero = 0x0040;

private:
#if ORVANE_HAS_MXCSR
  unsigned callerControl = 0;
#endif
};

} // namespace iplug
