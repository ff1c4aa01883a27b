// orvane-host: loads VST3 and VST2 plug-ins as hosts do, prints what they offer and processes audio files.
// Every failure ends as one line on stderr and exit status 1.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/host/audio_file.h"
#include "tools/host/host_error.h"
#include "tools/host/offline_render.h"
#include "tools/host/options.h"
#include "tools/host/plugin_instance.h"
#include "tools/host/progress_bar.h"

namespace {

using namespace orvane::host;

// Reads the whole file as raw bytes; an empty file gives an empty state, which is still passed to
// LoadState.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw HostError(path + ": cannot read state file");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A failed open leaves the stream failed, so the single check after write covers both opening and
// writing.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out)
    throw HostError(path + ": cannot write state file");
}

std::string Dbfs(double level) {
  // Non-finite levels print as "-inf dBFS" rather than through snprintf.
  if (!std::isfinite(level))
    return "-inf dBFS";
  char text[32];
  std::snprintf(text, sizeof(text), "%.2f dBFS", level);
  return text;
}

void RunProcess(const Options& options) {
  // The cheap checks first, so that a mistake is reported before the plug-in loads or a long file renders.
  CheckAudioFileType(options.output);
  const AudioData input = ReadAudioFile(options.input);
  const std::vector<std::uint8_t> state =
      options.loadState.empty() ? std::vector<std::uint8_t>() : ReadBytes(options.loadState);
  const auto plugin = OpenPlugin(options.plugin);
  // Stored state is loaded before the command-line settings, so those settings override it.
  if (!options.loadState.empty())
    plugin->LoadState(state);
  for (const ParameterSetting& setting : options.settings)
    plugin->SetParameter(setting.name, setting.value);
  RenderResult result;
  {
    ProgressBar bar;
    result = RenderOffline(*plugin, input, options.blockSize, [&bar](double fraction) { bar.Update(fraction); });
  }
  WriteAudioFile(options.output, result.output);
  if (!options.saveState.empty())
    WriteBytes(options.saveState, plugin->SaveState());
  // Example: 480 samples at 48000 Hz print as 10.00 ms.
  std::printf("latency: %d samples (%.2f ms at %d Hz)\n", result.latencySamples,
              1000.0 * result.latencySamples / input.sampleRate, input.sampleRate);
  std::printf("input peak: %s\n", Dbfs(PeakDbfs(input)).c_str());
  std::printf("output peak: %s\n", Dbfs(PeakDbfs(result.output)).c_str());
}

int Run(const Options& options) {
  switch (options.command) {
  case Command::kHelp:
    std::fputs(UsageText(), stdout);
    return 0;
  case Command::kInfo:
    OpenPlugin(options.plugin)->PrintInfo(std::cout);
    return 0;
  case Command::kProcess:
    RunProcess(options);
    return 0;
  case Command::kGenerate:
    WriteAudioFile(options.output, MakeTestSignal(options.seconds, options.sampleRate));
    return 0;
  }
  // Reached only for a command value outside the enumerators.
  return 1;
}

} // namespace

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return Run(ParseOptions(arguments));
  } catch (const std::exception& error) {
    // Every error, from option parsing to rendering, ends here as one line and exit status 1.
    std::fprintf(stderr, "orvane-host: error: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "orvane-host: error: unexpected failure\n");
  }
  return 1;
}
