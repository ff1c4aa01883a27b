// A host that never opens the editor must not pay for its graphics stack: after loading a module, preparing it
// and processing a block, no graphics, SVG, text-shaping or X11 library (nor the editor library itself) may be
// mapped into the process. Each module is checked in a process of its own, as the test runner runs each test.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/host/loader/plugin_instance.h"

namespace {

// What the editor library brings in; none of it belongs in a process whose host never showed the editor.
constexpr std::array<std::string_view, 11> kEditorOnlyLibraries = {
    "libcairo", "librsvg", "libpango", "libharfbuzz", "libfreetype",  "libfontconfig",
    "libX11",   "libxcb",  "libgio",   "libicuuc",    "Orvane.editor"};

// The editor-only libraries among the files mapped into this process, each once.
std::vector<std::string> EditorOnlyLibrariesMapped() {
  std::vector<std::string> found;
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    const std::string_view file = std::string_view(line).substr(std::min(line.size(), line.find('/')));
    for (const std::string_view library : kEditorOnlyLibraries) {
      if (file.find(library) != std::string_view::npos &&
          std::find(found.begin(), found.end(), std::string(file)) == found.end()) {
        found.emplace_back(file);
      }
    }
  }
  return found;
}

void ProcessOneBlock(const std::filesystem::path& module) {
  constexpr int kFrames = 512;
  auto plugin = orvane::host::OpenPlugin(module);
  plugin->Start(48000.0, kFrames);
  std::vector<double> left(kFrames, 0.25), right(kFrames, -0.25);
  const double* input[2] = {left.data(), right.data()};
  double* output[2] = {left.data(), right.data()};
  plugin->Process(input, output, kFrames);
}

TEST(ModuleLibraries, TheTestProcessStartsWithoutTheEditorsLibraries) {
  EXPECT_EQ(EditorOnlyLibrariesMapped(), std::vector<std::string>{});
}

TEST(ModuleLibraries, Vst3ModuleProcessesWithoutLoadingTheEditorsLibraries) {
  ProcessOneBlock(ORVANE_VST3_MODULE);
  EXPECT_EQ(EditorOnlyLibrariesMapped(), std::vector<std::string>{});
}

TEST(ModuleLibraries, Vst2PluginProcessesWithoutLoadingTheEditorsLibraries) {
  ProcessOneBlock(ORVANE_VST2_MODULE);
  EXPECT_EQ(EditorOnlyLibrariesMapped(), std::vector<std::string>{});
}

} // namespace
