#pragma once
// The commands of orvane-host. Each returns the exit status and throws HostError for a failure (one line
// for stderr) and Interruption when Ctrl-C stopped it.

#include "tools/host/cli/options.h"

namespace orvane::host {

int RunInfo(const Options& options);
int RunProcess(const Options& options);
int RunGenerate(const Options& options);

} // namespace orvane::host
