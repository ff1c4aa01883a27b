// orvane-host: loads VST3 and VST2 plug-ins as hosts do, prints what they offer and processes audio files.
// Every failure ends as one line on stderr and exit status 1; Ctrl-C while files are written ends with
// status 130 and leaves every file as it was.

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "tools/host/cli/commands.h"
#include "tools/host/cli/interrupt.h"
#include "tools/host/cli/options.h"
#include "tools/host/cli/show_command.h"
#include "tools/host/loader/host_error.h"

namespace {

using namespace orvane::host;

int Run(const Options& options) {
  switch (options.command) {
  case Command::kHelp:
    std::fputs(UsageText(), stdout);
    return 0;
  case Command::kInfo:
    return RunInfo(options);
  case Command::kProcess:
    return RunProcess(options);
  case Command::kGenerate:
    return RunGenerate(options);
  case Command::kShow:
    RunShow(options);
    return 0;
  }
  return 1;
}

// The message as one line, whatever it holds.
void PrintError(const std::string& message) {
  std::string line = message;
  for (char& c : line) {
    if (c == '\n' || c == '\r')
      c = ' ';
  }
  std::fprintf(stderr, "orvane-host: error: %s\n", line.c_str());
}

} // namespace

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return Run(ParseOptions(arguments));
  } catch (const Interruption&) {
    std::fputs("orvane-host: interrupted; no file was changed\n", stderr);
    return kInterruptedExitStatus;
  } catch (const HostError& error) {
    PrintError(error.what());
  } catch (const std::bad_alloc&) {
    PrintError("out of memory (close some programs and try again)");
  } catch (const std::exception& error) {
    PrintError(std::string("unexpected failure (") + error.what() + "); please report it");
  } catch (...) {
    PrintError("unexpected failure; please report it");
  }
  return 1;
}
