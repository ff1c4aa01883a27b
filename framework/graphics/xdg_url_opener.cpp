#include "framework/graphics/xdg_url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace iplug::igraphics {

bool XdgUrlOpener::Open(const std::string& url) {
  // An address that could be read as an option, or an empty one, is not handed to the opener.
  if (url.empty() || url.front() == '-') return false;
  std::string program = mProgram;
  std::string argument = url;
  char* const argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // The UI thread must not wait for the browser; a detached waiter keeps the child from lingering as a zombie.
  std::thread([child] {
    int status = 0;
    waitpid(child, &status, 0);
  }).detach();
  return true;
}

} // namespace iplug::igraphics
