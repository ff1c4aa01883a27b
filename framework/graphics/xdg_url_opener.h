#pragma once

#include "framework/graphics/platform_services.h"

#include <string>
#include <utility>

namespace iplug::igraphics {

// Opens an address with the desktop's handler: starts `program` (xdg-open) with the address as its one
// argument, without a shell, and reaps it in the background.
class XdgUrlOpener final : public UrlOpener {
public:
  explicit XdgUrlOpener(std::string program = "xdg-open") : mProgram(std::move(program)) {}
  bool Open(const std::string& url) override;

private:
  std::string mProgram;
};

} // namespace iplug::igraphics
