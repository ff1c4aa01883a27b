#pragma once

#include "framework/graphics/core/platform_services.h"

#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace iplug::igraphics {

// Starts `program` (looked up in PATH) with `argument` as its one argument, without a shell. The child's
// id, or -1 when it could not be started; the caller reaps it.
pid_t StartProgram(const std::string& program, const std::string& argument);

// Opens an address with the desktop's handler (xdg-open). UI thread. Finished openers are reaped without
// waiting, at the next Open and at destruction; no thread is left behind in the host.
class XdgUrlOpener final : public UrlOpener {
public:
  explicit XdgUrlOpener(std::string program = "xdg-open") : mProgram(std::move(program)) {}
  ~XdgUrlOpener() override;
  XdgUrlOpener(const XdgUrlOpener&) = delete;
  XdgUrlOpener& operator=(const XdgUrlOpener&) = delete;

  // False for an empty address, one that the opener could read as an option, or when it cannot start.
  bool Open(const std::string& url) override;
  // Openers started and not yet reaped.
  std::size_t Running() const noexcept { return mChildren.size(); }
  void ReapFinished() noexcept;

private:
  std::string mProgram;
  std::vector<pid_t> mChildren;
};

} // namespace iplug::igraphics
