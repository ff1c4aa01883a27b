/*
 * Launches the URL handler as a child process without a shell and keeps its pid until a later
 * non-blocking waitpid reaps it. Open reaps first, then spawns and records the child, and the
 * destructor reaps once more.
 */
#include "framework/graphics/x11/xdg_url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace iplug::igraphics {

pid_t StartProgram(const std::string& program, const std::string& argument) {
  // argv must hold non-const char pointers, so both strings are copied into local buffers.
  std::string programCopy = program;
  std::string argumentCopy = argument;
  char* const argv[] = {programCopy.data(), argumentCopy.data(), nullptr};
  pid_t child = -1;
  if (posix_spawnp(&child, programCopy.c_str(), nullptr, nullptr, argv, environ) != 0)
    return -1;
  return child;
}

XdgUrlOpener::~XdgUrlOpener() { ReapFinished(); }

void XdgUrlOpener::ReapFinished() noexcept {
  // Children still running stay in the list. After the destructor's pass they remain unreaped.
  std::erase_if(mChildren, [](pid_t child) {
    int status = 0;
    const pid_t result = waitpid(child, &status, WNOHANG);
    return result == child || (result < 0 && errno != EINTR); // done, or not ours to wait for any more
  });
}

bool XdgUrlOpener::Open(const std::string& url) {
  ReapFinished();
  if (url.empty() || url.front() == '-')
    return false;
  const pid_t child = StartProgram(mProgram, url);
  if (child < 0)
    return false;
  mChildren.push_back(child); // the UI thread never waits for the browser
  return true;
}

} // namespace iplug::igraphics
