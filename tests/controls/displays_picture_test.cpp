#include "editor_displays.h"
#include "orvane_test_host.h"

#include "framework/graphics/ipanel_control.h"
#include "framework/graphics/raster/image_target.h"
#include "resources/embedded_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <numbers>
#include <vector>

namespace tes::control {
namespace {

using iplug::igraphics::ImageTarget;

constexpr double kHostRate = 48000.0;
constexpr int kFrameSamples = 800; // a 60th of a second

// Four bars of a drum loop at 120 beats a minute: kick on beats 1 and 3, snare on 2 and 4, hi-hats on the
// eighths; peaks near full scale, so that a drive of 6 dB makes the limiter work.
tes::test::StereoSignal DrumLoop(double seconds) {
  const auto n = static_cast<std::size_t>(seconds * kHostRate);
  tes::test::StereoSignal loop{std::vector<double>(n, 0.0), std::vector<double>(n, 0.0)};
  std::uint32_t seed = 12345;
  const auto noise = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
  };
  const std::size_t eighth = static_cast<std::size_t>(kHostRate * 0.25);
  for (std::size_t start = 0, step = 0; start < n; start += eighth, ++step) {
    for (std::size_t i = 0; i < eighth && start + i < n; ++i) {
      const double t = static_cast<double>(i) / kHostRate;
      double left = 0.3 * noise() * std::exp(-t * 60.0); // hi-hat
      double right = left * 0.8;
      if (step % 4 == 0) { // kick: a falling sine
        const double phase = 2.0 * std::numbers::pi * (50.0 * t + 60.0 * (1.0 - std::exp(-t * 30.0)) / 30.0);
        const double kick = 0.95 * std::sin(phase) * std::exp(-t * 9.0);
        left += kick;
        right += kick;
      }
      if (step % 4 == 2) { // snare: a tone and a burst of noise
        const double snare =
            (0.4 * std::sin(2.0 * std::numbers::pi * 190.0 * t) + 0.55 * noise()) * std::exp(-t * 25.0);
        left += snare;
        right += snare * 0.9;
      }
      loop.left[start + i] = std::clamp(left, -1.0, 1.0);
      loop.right[start + i] = std::clamp(right, -1.0, 1.0);
    }
  }
  return loop;
}

// Runs a few seconds of a limited drum loop through the plug-in, drawing the five displays after every 60th of
// a second as the editor would, and writes the last frame to a PNG for people to look at.
TEST(DisplaysPicture, FiveDisplaysOfALimitedDrumLoop) {
  tes::test::OrvaneTestHost host(kHostRate, kFrameSamples);
  host.QueueParam(kParamDrive, 6.0);

  IGraphics g(nullptr, 1040, 480, std::make_unique<ImageTarget>());
  g.SetResourceLookup(tes::resources::FindResource);
  for (const char* font : {"Roboto-Regular", "Montserrat-Medium", "Abel-Regular", "forkawesome"}) {
    g.LoadFont(font, font);
  }
  const ThemeColors& theme = kThemes[4]; // blue (dark)
  g.AttachBackgroundPanel(theme[PaletteRole::kFace]);
  const test::EditorDisplays displays = test::AttachEditorDisplays(g, test::FeedsOf(host.Plugin()), kHostRate, theme);
  g.Resize(1040, 480, 1.5f);

  const tes::test::StereoSignal loop = DrumLoop(4.0);
  for (std::size_t done = 0; done < loop.left.size(); done += kFrameSamples) {
    const std::size_t frames = std::min<std::size_t>(kFrameSamples, loop.left.size() - done);
    host.Run(tes::test::StereoSignal{{loop.left.begin() + done, loop.left.begin() + done + frames},
                                     {loop.right.begin() + done, loop.right.begin() + done + frames}});
    g.Draw();
  }
  EXPECT_EQ(host.AudioThreadAllocations(), 0u);

  // The limiter holds the output at its -1 dB threshold while the input peaks higher and the reduction shows.
  const auto& input = displays.inputMeter->Ballistics();
  const auto& output = displays.outputMeter->Ballistics();
  EXPECT_GT(input.PeakHold(0), 1.5);
  EXPECT_LE(output.PeakHold(0), std::pow(10.0, -1.0 / 20.0) * 1.001);
  const auto& reduction = displays.gainReductionScope->Buffer().RingOf(0);
  const double deepest = std::max_element(reduction.begin(), reduction.end(), [](const auto& a, const auto& b) {
                           return a.second < b.second;
                         })->second;
  EXPECT_GT(deepest, std::pow(10.0, 3.0 / 20.0)); // more than 3 dB of reduction somewhere
  EXPECT_LT(deepest, std::pow(10.0, 20.0 / 20.0));

  const std::filesystem::path picture = std::filesystem::path(ORVANE_CONTROLS_PICTURE_DIR) / "orvane-displays.png";
  ASSERT_TRUE(static_cast<ImageTarget&>(g.GetTarget()).WritePng(picture.string()));
  EXPECT_GT(std::filesystem::file_size(picture), 10000u);
  std::cout << "the five displays: " << picture.string() << "\n";
}

} // namespace
} // namespace tes::control
