#include "tools/host/cli/interrupt.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace orvane::host {

namespace {

// A signal handler reaches nothing but statics; a lock-free atomic is safe to set from it.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// The input being read, if any: an interrupt points it at /dev/null, so that a read blocked in it (libsndfile
// retries reads the signal broke off) ends as at the end of the input.
std::atomic<int> inputDescriptor{-1};
static_assert(std::atomic<int>::is_always_lock_free);

void OnInterrupt(int) {
  interrupted.store(true, std::memory_order_relaxed);
  const int input = inputDescriptor.load(std::memory_order_relaxed);
  if (input < 0)
    return;
  const int saved = errno;
  const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (nothing >= 0) {
    ::dup2(nothing, input);
    ::close(nothing);
  }
  errno = saved;
}

} // namespace

InterruptCatcher::InterruptCatcher() {
  interrupted.store(false, std::memory_order_relaxed);
  sigaction(SIGINT, nullptr, &previous_);
  if (previous_.sa_handler == SIG_IGN)
    return;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // No restart: an open or read waiting for a pipe's writer returns, and the work sees the flag. The handler
  // goes after its first call.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
}

InterruptCatcher::~InterruptCatcher() { sigaction(SIGINT, &previous_, nullptr); }

InterruptibleInput::InterruptibleInput(int descriptor) noexcept {
  inputDescriptor.store(descriptor, std::memory_order_relaxed);
}

InterruptibleInput::~InterruptibleInput() { inputDescriptor.store(-1, std::memory_order_relaxed); }

void InterruptCatcher::ThrowIfInterrupted() {
  if (interrupted.load(std::memory_order_relaxed))
    throw Interruption();
}

} // namespace orvane::host
