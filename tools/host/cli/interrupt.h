#pragma once
// Ctrl-C while files are written: the signal only raises a flag, which the work checks between blocks and
// answers by throwing Interruption, so that every temporary is removed on the way out. A second Ctrl-C
// ends the program at once, as usual (the files it was about to replace are still untouched).

#include <signal.h>

#include <stdexcept>

namespace orvane::host {

// Exit status of a program ended by Ctrl-C, as shells report it.
constexpr int kInterruptedExitStatus = 130;

class Interruption : public std::runtime_error {
public:
  Interruption() : std::runtime_error("interrupted") {}
};

// Catches SIGINT while it lives; the previous handling comes back afterwards. One at a time. A program
// started with SIGINT ignored (a background job) keeps ignoring it.
class InterruptCatcher {
public:
  InterruptCatcher();
  ~InterruptCatcher();
  InterruptCatcher(const InterruptCatcher&) = delete;
  InterruptCatcher& operator=(const InterruptCatcher&) = delete;

  // Throws Interruption when Ctrl-C came since the catcher was made.
  static void ThrowIfInterrupted();

private:
  struct sigaction previous_ {};
};

// While alive, Ctrl-C also ends the input read from `descriptor` (one at a time): a read waiting in it
// returns as at the input's end, and the work then finds the interruption. Only while a catcher is in place.
class InterruptibleInput {
public:
  explicit InterruptibleInput(int descriptor) noexcept;
  ~InterruptibleInput();
  InterruptibleInput(const InterruptibleInput&) = delete;
  InterruptibleInput& operator=(const InterruptibleInput&) = delete;
};

} // namespace orvane::host
