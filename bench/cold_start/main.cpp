// orvane-cold-start MODULE: what a host waits for in a fresh process, from loading a module (VST3 bundle or
// VST2 .so) to its first processed block at 48 kHz and 512 frames. Prints the milliseconds, the shared
// libraries then loaded, and which of them belong to a graphics, SVG or text-shaping stack. Run it in a new
// process each time (scripts/cold-start.sh takes the median of several).

#include <link.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "tools/host/loader/plugin_instance.h"

namespace {

struct LoadedLibraries {
  int count = 0;
  std::string graphics;
};

int CountLibrary(dl_phdr_info* info, std::size_t, void* data) {
  auto& loaded = *static_cast<LoadedLibraries*>(data);
  const std::string_view name = info->dlpi_name != nullptr ? info->dlpi_name : "";
  if (name.empty()) {
    return 0;
  }
  ++loaded.count;
  for (const std::string_view stack : {"libcairo", "librsvg", "libpango", "libharfbuzz", "libfreetype", "libX11"}) {
    if (name.find(stack) != std::string_view::npos) {
      loaded.graphics += (loaded.graphics.empty() ? "" : " ") + std::string(stack);
    }
  }
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orvane-cold-start MODULE\n");
    return 2;
  }
  try {
    using Clock = std::chrono::steady_clock;
    constexpr int kFrames = 512;
    const Clock::time_point start = Clock::now();
    auto plugin = orvane::host::OpenPlugin(argv[1]);
    plugin->Start(48000.0, kFrames);
    std::vector<double> left(kFrames, 0.25), right(kFrames, -0.25);
    const double* input[2] = {left.data(), right.data()};
    double* output[2] = {left.data(), right.data()};
    plugin->Process(input, output, kFrames);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    LoadedLibraries loaded;
    dl_iterate_phdr(&CountLibrary, &loaded);
    std::printf("%.3f ms, %d shared libraries loaded, graphics: %s\n", ms, loaded.count,
                loaded.graphics.empty() ? "none" : loaded.graphics.c_str());
    return 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "orvane-cold-start: %s\n", failure.what());
    return 1;
  }
}
