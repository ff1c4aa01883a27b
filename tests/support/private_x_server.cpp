/*
 * Forks an Xvfb child that writes its display number to a pipe, waits for that number, and keeps
 * ":N" as the server name. On any failure it stores a reason in why and leaves pid non-positive,
 * so Running() turns false. Kill, which the destructor also calls, sends SIGTERM to the child and
 * reaps it.
 */
#include "private_x_server.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tes::test {
namespace {

constexpr int kStartTimeoutMs = 20000;

// The line the server writes on `fd` once it listens: its display number.
std::string ReadDisplayNumber(int fd) {
  std::string line;
  // Only idle or interrupted polls add their 100 ms, so time spent reading characters does not
  // count. The wait ends after 200 polls that bring nothing.
  int waitedMs = 0;
  while (waitedMs < kStartTimeoutMs) {
    pollfd ready{fd, POLLIN, 0};
    const int polled = poll(&ready, 1, 100);
    if (polled < 0 && errno != EINTR)
      break;
    if (polled <= 0) {
      waitedMs += 100;
      continue;
    }
    char c = 0;
    const ssize_t got = read(fd, &c, 1);
    if (got <= 0)
      break; // the server ended before it was ready
    if (c == '\n')
      return line;
    line += c;
  }
  return {};
}

} // namespace

PrivateXServer::PrivateXServer(int width, int height) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    why = "no pipe";
    return;
  }
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // The child keeps the same descriptor number across fork, so passing it as text lets Xvfb write
  // into this pipe.
  const std::string displayFd = std::to_string(pipeFds[1]);
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
      dup2(devNull, STDOUT_FILENO);
      dup2(devNull, STDERR_FILENO);
    }
    std::vector<const char*> args{"Xvfb",      "-displayfd", displayFd.c_str(), "-screen", "0", screen.c_str(),
                                  "-nolisten", "tcp",        "-noreset",        nullptr};
    execvp("Xvfb", const_cast<char* const*>(args.data()));
    _exit(127);
  }
  // Without the parent's write end, read returns 0 as soon as the child exits, so a failed start
  // ends the wait early rather than after the timeout.
  close(pipeFds[1]);
  if (child < 0) {
    close(pipeFds[0]);
    why = "cannot start Xvfb";
    return;
  }
  pid = child;
  const std::string number = ReadDisplayNumber(pipeFds[0]);
  close(pipeFds[0]);
  if (number.empty()) {
    // pid is already set here, so Kill terminates and reaps a child that never reported a display.
    Kill();
    why = "Xvfb is not installed or did not start (apt-get install xvfb)";
    return;
  }
  name = ":" + number;
}

PrivateXServer::~PrivateXServer() { Kill(); }

void PrivateXServer::Export() const { setenv("DISPLAY", name.c_str(), 1); }

void PrivateXServer::Kill() {
  if (pid <= 0)
    return;
  kill(pid, SIGTERM);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  pid = -1;
}

} // namespace tes::test
