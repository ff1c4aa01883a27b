#include "tools/host/interrupt.h"

#include <atomic>

namespace orvane::host {

namespace {

// A signal handler reaches nothing but statics; a lock-free atomic is safe to set from it.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnInterrupt(int) { interrupted.store(true, std::memory_order_relaxed); }

} // namespace

InterruptCatcher::InterruptCatcher() {
  interrupted.store(false, std::memory_order_relaxed);
  sigaction(SIGINT, nullptr, &previous_);
  if (previous_.sa_handler == SIG_IGN)
    return;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // Reads and writes go on after the signal; the handler goes after its first call.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
}

InterruptCatcher::~InterruptCatcher() { sigaction(SIGINT, &previous_, nullptr); }

void InterruptCatcher::ThrowIfInterrupted() {
  if (interrupted.load(std::memory_order_relaxed))
    throw Interruption();
}

} // namespace orvane::host
