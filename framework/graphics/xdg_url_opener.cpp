#include "framework/graphics/xdg_url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace iplug::igraphics {

pid_t StartProgram(const std::string& program, const std::string& argument) {
  std::string programCopy = program;
  std::string argumentCopy = argument;
  char* const argv[] = {programCopy.data(), argumentCopy.data(), nullptr};
  pid_t child = -1;
  if (posix_spawnp(&child, programCopy.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  return child;
}

bool XdgUrlOpener::Open(const std::string& url) {
  if (url.empty() || url.front() == '-') return false;
  const pid_t child = StartProgram(mProgram, url);
  if (child < 0) return false;
  // The UI thread must not wait for the browser; a detached waiter keeps the child from lingering as a zombie.
  std::thread([child] {
    int status = 0;
    waitpid(child, &status, 0);
  }).detach();
  return true;
}

} // namespace iplug::igraphics
