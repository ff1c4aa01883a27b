#include "tests/controls/editor_displays.h"

#include "framework/graphics/raster/image_target.h"
#include "resources/embedded_resources.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

using namespace tes;
using namespace tes::control;

// Oversampled samples a host at `hostRate` hands the displays per 60th of a second: a drum-like signal, loud
// bursts that decay, with the gain reduction they would cause.
class DisplaySignal {
public:
  explicit DisplaySignal(double rate) : rate(rate) {}

  void PushFrame(const test::DisplayFeeds& feeds) {
    const auto n = static_cast<std::size_t>(rate / 60.0);
    for (std::size_t i = 0; i < n; ++i, ++sample) {
      const double t =
          static_cast<double>(sample % static_cast<std::uint64_t>(rate / 2.0)) / rate; // two beats a second
      const double envelope = std::exp(-t * 12.0);
      seed = seed * 1664525u + 1013904223u;
      const double noise = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) - 0.5;
      const double x = 1.2 * envelope * std::sin(2.0 * std::numbers::pi * 60.0 * t) + 0.2 * envelope * noise;
      const double reduction = x > 0.9 || x < -0.9 ? std::abs(x) / 0.9 : 1.0;
      const StereoSample in{x, 0.9 * x};
      const StereoSample out{x / reduction, 0.9 * x / reduction};
      feeds.inputScope->Push(in);
      feeds.inputMeter->Push(in);
      feeds.outputScope->Push(out);
      feeds.outputMeter->Push(out);
      feeds.gainReduction->Push(reduction);
    }
  }

private:
  double rate;
  std::uint64_t sample = 0;
  std::uint32_t seed = 1;
};

// Two meters and three oscilloscopes laid out as the editor lays them out, drawn at scale 1.5 into the
// off-screen image; each frame first hands them a 60th of a second of the oversampled audio a host at
// range(0) Hz makes (176.4 kHz at 44.1 kHz, 192 kHz at 48 kHz), which they drain while drawing. Timed: the
// draw, drain included; not the pushes, which are the audio thread's.
void BM_DisplayFrame(benchmark::State& state) {
  const double hostRate = static_cast<double>(state.range(0));
  StereoScopeFeed inputScope(ScopeFeedLength(hostRate), {0.0, 0.0});
  StereoScopeFeed outputScope(ScopeFeedLength(hostRate), {0.0, 0.0});
  StereoScopeFeed inputMeter(MeterFeedLength(hostRate), {0.0, 0.0});
  StereoScopeFeed outputMeter(MeterFeedLength(hostRate), {0.0, 0.0});
  MonoScopeFeed gainReduction(ScopeFeedLength(hostRate), 1.0);
  const test::DisplayFeeds feeds{&inputScope, &outputScope, &inputMeter, &outputMeter, &gainReduction};

  IGraphics g(nullptr, 1040, 480, std::make_unique<iplug::igraphics::ImageTarget>());
  g.SetResourceLookup(tes::resources::FindResource);
  g.LoadFont("Abel-Regular", "Abel-Regular");
  g.AttachBackgroundPanel(kThemes[0][PaletteRole::kFace]);
  test::AttachEditorDisplays(g, feeds, hostRate);
  g.Resize(1040, 480, 1.5f);

  DisplaySignal signal(dsp::OversampledRate(hostRate));
  // Fill the scopes' spans and let the first frame's refill pass.
  for (int frame = 0; frame < 180; ++frame) {
    signal.PushFrame(feeds);
    g.Draw();
  }
  for (auto _ : state) {
    signal.PushFrame(feeds);
    const auto start = std::chrono::steady_clock::now();
    g.Draw();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

BENCHMARK(BM_DisplayFrame)->Arg(44100)->Arg(48000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
