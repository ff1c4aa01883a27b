#pragma once

#include "framework/graphics/platform_services.h"

#include <string>
#include <utility>

#include <sys/types.h>

namespace iplug::igraphics {

// Starts `program` (looked up in PATH) with `argument` as its one argument, without a shell. The child's
// id, or -1 when it could not be started; the caller reaps it.
pid_t StartProgram(const std::string& program, const std::string& argument);

// Opens an address with the desktop's handler (xdg-open), reaping it in the background.
class XdgUrlOpener final : public UrlOpener {
public:
  explicit XdgUrlOpener(std::string program = "xdg-open") : mProgram(std::move(program)) {}
  // False for an empty address or one that the opener could read as an option.
  bool Open(const std::string& url) override;

private:
  std::string mProgram;
};

} // namespace iplug::igraphics
