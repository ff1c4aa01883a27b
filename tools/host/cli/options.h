#pragma once
// The command line of orvane-host.

#include <span>
#include <string>
#include <vector>

namespace orvane::host {

enum class Command { kHelp, kInfo, kProcess, kGenerate, kShow };

struct ParameterSetting {
  std::string name;
  std::string value;
};

// A click of `orvane-host show`, in pixels of the editor's window.
struct ClickPoint {
  int x = 0;
  int y = 0;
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
  // show: frames to run after the clicks (0: until the window is closed), the screenshot, the clicks
  int frames = 0;
  std::string screenshot;
  std::vector<ClickPoint> clicks;
  // show: an audio file looped through the plug-in while the editor is open; empty: none
  std::string play;
};

constexpr int kMaxShowFrames = 100000000;

constexpr int kMaxBlockSize = 65536;

// Throws HostError with a one-line message for anything it does not accept.
Options ParseOptions(std::span<const std::string> arguments);
const char* UsageText() noexcept;

} // namespace orvane::host
