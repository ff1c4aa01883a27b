// orvane-host info: what a plug-in offers, as text.

#include <iostream>

#include "tools/host/cli/commands.h"
#include "tools/host/loader/plugin_instance.h"

namespace orvane::host {

int RunInfo(const Options& options) {
  OpenPlugin(options.plugin)->PrintInfo(std::cout);
  return 0;
}

} // namespace orvane::host
