#pragma once
// The command line of orvane-host.

#include <span>
#include <string>
#include <vector>

namespace orvane::host {

enum class Command { kHelp, kInfo, kProcess, kGenerate };

struct ParameterSetting {
  std::string name;
  std::string value;
};

struct Options {
  Command command = Command::kHelp;
  std::string plugin;
  std::string input;
  std::string output;
  std::vector<ParameterSetting> settings;
  int blockSize = 512;
  std::string loadState;
  std::string saveState;
  // generate: length and rate of the test signal
  double seconds = 4.0;
  int sampleRate = 48000;
};

constexpr int kMaxBlockSize = 65536;

// Throws HostError with a one-line message for anything it does not accept.
Options ParseOptions(std::span<const std::string> arguments);
const char* UsageText() noexcept;

} // namespace orvane::host
