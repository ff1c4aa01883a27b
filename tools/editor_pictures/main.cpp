// orvane-editor-pictures: the editor's pages as PNG files, for the README and for looking at the editor without
// a host. It builds the plug-in, plays a few seconds of a test signal through it so that the meters and scopes
// show something, opens the editor off-screen through the plug-in's own path and saves each page.
//
//   orvane-editor-pictures [--theme 0..8] [--scale 0..5] [--page limiter|settings|about|all] [--out DIR]
//
// Files: DIR/<page>.png. Errors are one line on stderr and exit status 1.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "editor/attach_editor.h"
#include "editor/editor_constants.h"
#include "framework/graphics/core/clock.h"
#include "framework/graphics/graphics_hooks.h"
#include "framework/graphics/igraphics.h"
#include "framework/graphics/raster/image_target.h"
#include "vst3/orvane_vst3.h"

namespace {

using iplug::igraphics::IGraphics;

constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 800; // 1/60 s: one editor frame per block
constexpr double kFrameMs = 1000.0 / 60.0;

struct Page {
  std::string_view name;
  float tabX; // where its tab is clicked
};
constexpr Page kPages[] = {{"limiter", 200.f}, {"settings", 300.f}, {"about", 380.f}};

struct Options {
  int theme = 0;
  int scale = 2;
  std::string page = "all";
  std::filesystem::path out = ".";
};

int ParseIndex(std::string_view text, int count, const char* what) {
  const std::string value(text);
  char* end = nullptr;
  const long index = std::strtol(value.c_str(), &end, 10);
  if (value.empty() || *end != '\0' || index < 0 || index >= count) {
    throw std::invalid_argument(std::string(what) + " must be a number from 0 to " + std::to_string(count - 1));
  }
  return static_cast<int>(index);
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if (i + 1 >= argc) {
      throw std::invalid_argument("usage: orvane-editor-pictures [--theme 0..8] [--scale 0..5] "
                                  "[--page limiter|settings|about|all] [--out DIR]");
    }
    const std::string_view value = argv[++i];
    if (flag == "--theme") {
      options.theme = ParseIndex(value, tes::kNumThemes, "--theme");
    } else if (flag == "--scale") {
      options.scale = ParseIndex(value, tes::kNumScales, "--scale");
    } else if (flag == "--page") {
      options.page = value;
    } else if (flag == "--out") {
      options.out = value;
    } else {
      throw std::invalid_argument("unknown option " + std::string(flag));
    }
  }
  if (options.page != "all" && options.page != "limiter" && options.page != "settings" && options.page != "about") {
    throw std::invalid_argument("--page must be limiter, settings, about or all");
  }
  return options;
}

// A loud stereo test signal: a low thump every half second over a chord, peaks well above 0 dB, so that the
// limiter works and the gain-reduction scope shows it.
class TestSignal {
public:
  void Fill(std::vector<double>& left, std::vector<double>& right) {
    for (std::size_t i = 0; i < left.size(); ++i, ++n) {
      const double t = static_cast<double>(n) / kSampleRate;
      const double beat = std::fmod(t, 0.5);
      const double thump = 0.75 * std::exp(-beat * 14.0) * std::sin(2.0 * std::numbers::pi * 55.0 * beat);
      const double chord =
          0.12 * (std::sin(2.0 * std::numbers::pi * 220.0 * t) + std::sin(2.0 * std::numbers::pi * 277.2 * t) * 0.7 +
                  std::sin(2.0 * std::numbers::pi * 329.6 * t) * 0.5);
      left[i] = thump + chord;
      right[i] = thump + 0.8 * chord;
    }
  }

private:
  long long n = 0;
};

void Click(IGraphics& graphics, float x, float y) {
  const float scale = graphics.GetDrawScale();
  graphics.OnMouseDown(x * scale, y * scale, iplug::igraphics::MouseModifiers{true});
  graphics.OnMouseUp(x * scale, y * scale, iplug::igraphics::MouseModifiers{true});
  graphics.OnMouseMove(0.f, 0.f, iplug::igraphics::MouseModifiers{}); // no hover highlight in the picture
}

int Run(const Options& options) {
  tes::OrvaneVst3 plugin;
  tes::AttachEditor(plugin);
  if (!plugin.Initialize() || !plugin.SetupProcessing(kSampleRate, kBlockSize) || !plugin.SetActive(true) ||
      !plugin.SetProcessing(true)) {
    throw std::runtime_error("the plug-in refused its set-up");
  }
  plugin.Settings().theme_selection.exchange(options.theme);
  plugin.Settings().scale_selection.exchange(options.scale);
  // As a host's automation: with the first block.
  std::vector<iplug::ParamChange> changes{
      {tes::kParamDrive, plugin.PlainParamToNormalized(tes::kParamDrive, 1.0)},
      {tes::kParamThreshold, plugin.PlainParamToNormalized(tes::kParamThreshold, -6.0)}};

  iplug::igraphics::ManualClock clock;
  auto make = plugin.makeGraphicsFunc;
  plugin.makeGraphicsFunc = [&] {
    IGraphics* graphics = make();
    graphics->SetClock(&clock);
    return graphics;
  };
  IGraphics* graphics = plugin.OpenEditor(iplug::igraphics::MakeGraphicsHooks());
  if (graphics == nullptr) {
    throw std::runtime_error("the editor did not open");
  }

  TestSignal signal;
  std::vector<double> left(kBlockSize), right(kBlockSize);
  const auto frame = [&] {
    signal.Fill(left, right);
    double* io[2] = {left.data(), right.data()};
    plugin.Process(io, 2, io, 2, kBlockSize, changes);
    changes.clear();
    clock.AdvanceMs(kFrameMs);
    graphics->Frame();
  };
  for (int i = 0; i < 180; ++i) { // 3 s: the scopes show 2.8 s
    frame();
  }

  std::filesystem::create_directories(options.out);
  for (const Page& page : kPages) {
    if (options.page != "all" && options.page != page.name) {
      continue;
    }
    Click(*graphics, page.tabX, 72.f);
    for (int i = 0; i < 15; ++i) { // past the 150 ms fades
      frame();
    }
    const std::filesystem::path file = options.out / (std::string(page.name) + ".png");
    auto* image = dynamic_cast<iplug::igraphics::ImageTarget*>(&graphics->GetTarget());
    if (image == nullptr || !image->WritePng(file.string())) {
      throw std::runtime_error("cannot write " + file.string());
    }
    std::printf("%s\n", file.c_str());
  }
  plugin.CloseEditor();
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  try {
    return Run(ParseOptions(argc, argv));
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "orvane-editor-pictures: %s\n", failure.what());
    return 1;
  }
}
