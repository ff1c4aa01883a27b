#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>
#include <utility>

#include "dsp/oversampling.h"
#include "editor/attach_editor.h"
#include "editor/editor_constants.h"
#include "framework/graphics/core/clock.h"
#include "framework/graphics/graphics_hooks.h"
#include "framework/graphics/igraphics.h"
#include "vst3/orvane_vst3.h"

namespace {

constexpr double kHostRate = 48000.0;
constexpr double kFrameMs = 1000.0 / 60.0;

// What the audio thread hands the five feeds in one frame of a 48 kHz host: 1/60 s of oversampled samples of a
// limited sine, with some gain reduction.
class FeedFiller {
public:
  explicit FeedFiller(tes::Orvane& plugin) : plugin(plugin) {}

  void FillOneFrame() {
    const auto samples = static_cast<std::size_t>(tes::dsp::OversampledRate(kHostRate) / 60.0);
    const double step = 2.0 * std::numbers::pi * 220.0 / tes::dsp::OversampledRate(kHostRate);
    for (std::size_t i = 0; i < samples; ++i, phase += step) {
      const double in = 1.4 * std::sin(phase);
      const double reduction = std::max(1.0, std::abs(in) / 0.9);
      const std::array<double, 2> pre{in, -in};
      const std::array<double, 2> post{in / reduction, -in / reduction};
      plugin.InputScopeFeed().Push(pre);
      plugin.InputMeterFeed().Push(pre);
      plugin.OutputScopeFeed().Push(post);
      plugin.OutputMeterFeed().Push(post);
      plugin.GainReductionFeed().Push(reduction);
    }
  }

private:
  tes::Orvane& plugin;
  double phase = 0.0;
};

// An instance set up at the host rate with its editor open at a window scale, drawing on a clock the benchmark
// advances. `graphics` is null, and the benchmark skipped with the reason, when either step fails.
class BenchEditor {
public:
  BenchEditor(benchmark::State& state, int scaleIndex) {
    tes::AttachEditor(plugin);
    if (!plugin.Initialize() || !plugin.SetupProcessing(kHostRate, 512) || !plugin.SetActive(true)) {
      state.SkipWithError("the plug-in refused its set-up");
      return;
    }
    plugin.Settings().scale_selection.exchange(scaleIndex);
    auto make = plugin.makeGraphicsFunc;
    plugin.makeGraphicsFunc = [this, make] {
      iplug::igraphics::IGraphics* made = make();
      made->SetClock(&clock);
      return made;
    };
    graphics = plugin.OpenEditor(iplug::igraphics::MakeGraphicsHooks());
    if (graphics == nullptr)
      state.SkipWithError("the editor did not open");
  }
  ~BenchEditor() {
    if (graphics != nullptr)
      plugin.CloseEditor();
  }
  BenchEditor(const BenchEditor&) = delete;
  BenchEditor& operator=(const BenchEditor&) = delete;
  BenchEditor(BenchEditor&&) = delete;
  BenchEditor& operator=(BenchEditor&&) = delete;

  tes::OrvaneVst3 plugin;
  iplug::igraphics::ManualClock clock;
  iplug::igraphics::IGraphics* graphics = nullptr;
};

// One whole frame of the open editor at a window scale: the start-of-frame work (a host parameter change to
// show), animations, the five displays draining what 1/60 s of a 48 kHz host fed them, every control drawn.
// Filling the feeds is the audio thread's work and is not timed.
void EditorFrame(benchmark::State& state, int scaleIndex) {
  BenchEditor editor(state, scaleIndex);
  if (editor.graphics == nullptr)
    return;
  tes::OrvaneVst3& plugin = editor.plugin;
  iplug::igraphics::ManualClock& clock = editor.clock;
  iplug::igraphics::IGraphics* graphics = editor.graphics;
  FeedFiller feeds(plugin);
  int frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    feeds.FillOneFrame();
    plugin.SetParamNormalized(tes::kParamThreshold, 0.5 + 0.4 * std::sin(0.05 * frame++));
    clock.AdvanceMs(kFrameMs);
    state.ResumeTiming();
    benchmark::DoNotOptimize(graphics->Frame());
  }
}

// A frame of the open editor when nothing changed (no signal, no input, no animation): it asks every control
// whether it is dirty and finds none, so it paints no pixel and the window is sent nothing. Reports the frame's
// time at scale 1.5, and fails when the frame drew anything.
void BM_EditorIdleFrame(benchmark::State& state) {
  BenchEditor editor(state, 5);
  if (editor.graphics == nullptr)
    return;
  iplug::igraphics::ManualClock& clock = editor.clock;
  iplug::igraphics::IGraphics* graphics = editor.graphics;
  // The opening frame and whatever settles after it.
  for (int frame = 0; frame < 120; ++frame) {
    clock.AdvanceMs(kFrameMs);
    graphics->Frame();
  }
  long long drawn = 0;
  for (auto _ : state) {
    clock.AdvanceMs(kFrameMs);
    drawn += graphics->Frame() ? 1 : 0;
  }
  state.counters["frames_drawn"] = static_cast<double>(drawn);
  if (drawn > 0)
    state.SkipWithError("an idle frame drew");
}

BENCHMARK(BM_EditorIdleFrame)->Unit(benchmark::kMicrosecond);

const bool kRegistered = [] {
  for (const auto& [name, scaleIndex] : {std::pair{"BM_EditorFrame/1.0", 2}, std::pair{"BM_EditorFrame/1.5", 5}}) {
    // A copy for the lambda: not every compiler lets a lambda capture a structured binding.
    const int index = scaleIndex;
    benchmark::RegisterBenchmark(name, [index](benchmark::State& state) {
      EditorFrame(state, index);
    })->Unit(benchmark::kMillisecond);
  }
  return true;
}();

} // namespace
