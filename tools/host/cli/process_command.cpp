// orvane-host process: streams an audio file through a plug-in. Nothing is replaced until everything was
// written: the output and the saved state go to temporaries, renamed over their paths only at the end.

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tools/host/cli/audio_file.h"
#include "tools/host/cli/audio_reader.h"
#include "tools/host/cli/audio_writer.h"
#include "tools/host/cli/commands.h"
#include "tools/host/cli/interrupt.h"
#include "tools/host/cli/offline_render.h"
#include "tools/host/cli/progress_bar.h"
#include "tools/host/cli/replacing_file.h"
#include "tools/host/cli/same_file.h"
#include "tools/host/cli/state_file.h"
#include "tools/host/loader/host_error.h"
#include "tools/host/loader/plugin_instance.h"

namespace orvane::host {

namespace {

struct NamedFile {
  const std::string& path;
  const char* role;
  bool written;
};

// A file written over another named on the command line would destroy it before, or instead of, its use.
// Loading a state and saving it back to the same file is the one overlap that is fine.
void CheckDistinctFiles(const Options& options) {
  const NamedFile files[] = {
      {options.input, "the input", false},
      {options.loadState, "the state to load (--state)", false},
      {options.output, "the output", true},
      {options.saveState, "the state to save (--save-state)", true},
  };
  for (const NamedFile& written : files) {
    if (!written.written || written.path.empty())
      continue;
    for (const NamedFile& other : files) {
      const bool stateUpdate = &written.path == &options.saveState && &other.path == &options.loadState;
      if (&other == &written || other.path.empty() || stateUpdate || !SameFile(written.path, other.path))
        continue;
      throw HostError(written.path + ": is the same file as " + other.role + ", " + other.path + " (choose another " +
                      (written.path == options.output ? "output file" : "file for --save-state") +
                      "; nothing was changed)");
    }
  }
}

void LoadState(PluginInstance& plugin, const std::vector<std::uint8_t>& state, const std::string& path) {
  try {
    plugin.LoadState(state);
  } catch (const HostError& error) {
    throw HostError(path + ": " + error.what() + "; give a file this plug-in saved with --save-state");
  }
}

void SaveState(PluginInstance& plugin, ReplacingFile& file) {
  std::vector<std::uint8_t> state;
  try {
    state = plugin.SaveState();
  } catch (const HostError& error) {
    throw HostError(file.FailureMessage(error.what()));
  }
  file.WriteAll(state.data(), state.size());
  file.Finish();
}

std::string Dbfs(double level) {
  if (!std::isfinite(level))
    return "-inf dBFS";
  char text[32];
  std::snprintf(text, sizeof(text), "%.2f dBFS", level);
  return text;
}

} // namespace

int RunProcess(const Options& options) {
  // Every check that can fail comes before the render, so that a long file is never rendered in vain.
  CheckAudioFileType(options.output);
  CheckDistinctFiles(options);
  // Caught from before the input opens: a pipe's writer may press Ctrl-C as soon as we read.
  const InterruptCatcher interrupt;
  AudioReader input(options.input);
  CheckRenderableChannels(input);
  const std::vector<std::uint8_t> state =
      options.loadState.empty() ? std::vector<std::uint8_t>() : ReadStateFile(options.loadState);
  AudioWriter output(options.output, input.SampleRate(), 2, input.Format());
  std::optional<ReplacingFile> stateFile;
  if (!options.saveState.empty())
    stateFile.emplace(options.saveState);

  const auto plugin = OpenPlugin(options.plugin);
  if (!options.loadState.empty())
    LoadState(*plugin, state, options.loadState);
  for (const ParameterSetting& setting : options.settings)
    plugin->SetParameter(setting.name, setting.value);

  RenderSummary summary;
  {
    ProgressBar bar;
    summary = RenderOffline(*plugin, input, output, options.blockSize, [&bar](double fraction) {
      bar.Update(fraction);
      InterruptCatcher::ThrowIfInterrupted();
    });
  }
  output.Finish();
  if (stateFile)
    SaveState(*plugin, *stateFile);
  InterruptCatcher::ThrowIfInterrupted();
  output.Commit();
  if (stateFile)
    stateFile->Commit();

  // Not an error: the output holds all the input had and replaced its path, as a run that failed never does.
  // The word on stderr keeps a cut-short file from passing unnoticed.
  if (input.ClaimedFrames() > summary.inputFrames) {
    std::fprintf(stderr,
                 "orvane-host: warning: %s: the input ended early: %lld of %lld frames read (the file is cut "
                 "short); the output holds what was read\n",
                 options.input.c_str(), summary.inputFrames, input.ClaimedFrames());
  }
  std::printf("latency: %d samples (%.2f ms at %d Hz)\n", summary.latencySamples,
              1000.0 * summary.latencySamples / input.SampleRate(), input.SampleRate());
  std::printf("input peak: %s\n", Dbfs(LevelDbfs(summary.inputPeak)).c_str());
  std::printf("output peak: %s\n", Dbfs(LevelDbfs(summary.outputPeak)).c_str());
  return 0;
}

} // namespace orvane::host
