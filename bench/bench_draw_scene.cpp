/*
 * Times frames of a synthetic scene: 40 knob-like controls with a loaded font over a gradient
 * background. BenchKnob draws one knob's paths and texts. DrawScene lays out a 10 by 4 grid,
 * resizes to the chosen scale and times only Draw. It reports the mean as ms_per_frame, with the
 * values either steady or changed on every knob each frame.
 */
#include "framework/graphics/icontrol.h"
#include "framework/graphics/igraphics.h"
#include "framework/graphics/ipanel_control.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using namespace iplug::igraphics;

// One control's worth of drawing, like a knob: gradient body, track and value arcs, pointer, label and value.
class BenchKnob : public IControl {
public:
  BenchKnob(const Rect& bounds, double value) : IControl(bounds) { SetValue(value); }

  void Draw(IGraphics& g) override {
    const float cx = mRECT.MW();
    const float cy = mRECT.T + 30.f;
    // The value maps linearly onto the track: 0 gives -135°, 0.5 gives 0° and 1 gives 135°, so the
    // value arc ends where the pointer points.
    const float angle = -135.f + 270.f * static_cast<float>(GetValue());
    g.PathCircle(cx, cy, 20.f);
    g.PathFill(MakeRadialGradient(cx, cy, 20.f, {{Color{255, 90, 90, 110}, 0.f}, {Color{255, 30, 30, 40}, 1.f}}),
               FillOptions{}, GetBlend());
    // The full background track is stroked first, then the value arc from the same start over it.
    g.PathArc(cx, cy, 25.f, -135.f, 135.f);
    g.PathStroke(Color{255, 60, 60, 70}, 3.f, StrokeOptions{}, GetBlend());
    g.PathArc(cx, cy, 25.f, -135.f, angle);
    g.PathStroke(Color{255, 240, 160, 40}, 3.f, StrokeOptions{}, GetBlend());
    g.PathRadialLine(cx, cy, angle, 8.f, 18.f);
    g.PathStroke(kColorWhite, 2.f, StrokeOptions{}, GetBlend());
    const TextStyle label(14.f, Color{255, 220, 220, 220}, "Sans");
    g.DrawText(label, "Threshold", Rect{mRECT.L, cy + 28.f, mRECT.R, cy + 44.f}, GetBlend());
    g.DrawText(TextStyle(12.f, Color{255, 180, 180, 180}, "Sans"), "-3.50 dB",
               Rect{mRECT.L, cy + 46.f, mRECT.R, cy + 60.f}, GetBlend());
  }
};

// The whole file is read into memory; if it cannot be opened, the stream fails at once and the
// vector is empty.
std::vector<std::uint8_t> ReadFont() {
  std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Draws a full 1040 x 480 editor's worth of controls (40) into the off-screen surface at scale
// range(0)/100. With `turning`, every knob moves every frame, so their value arcs are never repeats.
void DrawScene(benchmark::State& state, bool turning) {
  const float scale = static_cast<float>(state.range(0)) / 100.f;
  IGraphics graphics(nullptr, 1040, 480);
  const std::vector<std::uint8_t> font = ReadFont();
  graphics.LoadFont("Sans", std::span<const std::uint8_t>(font)); // falls back to the system face without it
  graphics.AttachBackgroundPanel(MakeLinearGradient(Rect{0.f, 0.f, 1040.f, 480.f},
                                                    {{Color{255, 20, 20, 30}, 0.f}, {Color{255, 40, 40, 60}, 1.f}}));
  // Column i mod 10 and row i/10, on a 102 by 115 pitch with 100 by 110 controls. The last column
  // spans 928 to 1028 and the last row 355 to 465, both inside 1040 by 480. Starting values (i mod
  // 11)/10 run 0.0 to 1.0.
  for (int i = 0; i < 40; ++i) {
    const int column = i % 10;
    const int row = i / 10;
    const float left = 10.f + static_cast<float>(column) * 102.f;
    const float top = 10.f + static_cast<float>(row) * 115.f;
    graphics.AttachControl(new BenchKnob(Rect{left, top, left + 100.f, top + 110.f}, (i % 11) / 10.0));
  }
  graphics.Resize(1040, 480, scale);
  double totalMs = 0.0;
  int frame = 0;
  for (auto _ : state) {
    if (turning) {
      ++frame;
      // Index 0 is skipped: it is the background panel, attached before the knobs.
      for (int i = 1; i < graphics.NControls(); ++i)
        graphics.GetControl(i)->SetValue(static_cast<double>((frame * 7 + i * 13) % 1000) / 1000.0);
    }
    // Only Draw is timed; the value updates are not.
    const auto start = std::chrono::steady_clock::now();
    graphics.Draw();
    benchmark::ClobberMemory();
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["ms_per_frame"] =
      totalMs / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_DrawScene(benchmark::State& state) { DrawScene(state, false); }
void BM_DrawSceneTurning(benchmark::State& state) { DrawScene(state, true); }

BENCHMARK(BM_DrawScene)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawSceneTurning)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);

} // namespace
