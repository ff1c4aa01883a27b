/*
 * Times one frame of every library control drawn into one graphics context, at scale 1.0 or 1.5,
 * with values either steady or changing each frame. BenchPlugin defines the real parameters so
 * that the bound knobs and the slider have ranges. AttachEveryControl builds the scene.
 * DrawControls sets up the context in order: resource lookup, fonts, background, controls, theme
 * colours, then the resize. It then times only Draw in each iteration and reports the mean as
 * ms_per_frame.
 */
#include "controls/button_control.h"
#include "controls/custom_draw_control.h"
#include "controls/gain_mode_switch.h"
#include "controls/group_control.h"
#include "controls/knob_control.h"
#include "controls/line_control.h"
#include "controls/popup_control.h"
#include "controls/scope_slider.h"
#include "controls/switch_control.h"
#include "controls/text_control.h"
#include "controls/text_multi_switch_control.h"
#include "controls/url_control.h"
#include "editor/editor_constants.h"
#include "framework/graphics/igraphics.h"
#include "framework/graphics/ipanel_control.h"
#include "framework/plug/ieditor_delegate.h"
#include "plugin/parameters.h"
#include "resources/embedded_resources.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace tes::control;
using iplug::igraphics::IGraphics;
using iplug::igraphics::MakeLinearGradient;

// The product's parameters, for the bound knobs and the slider.
class BenchPlugin : public iplug::IEditorDelegate {
public:
  // Parameter i is defined from kParamTable entry i, so a control bound to a kParam index reads
  // that parameter's default, range, step and unit.
  BenchPlugin() : IEditorDelegate(tes::kNumParams) {
    for (int i = 0; i < tes::kNumParams; ++i) {
      const tes::ParamInfo& info = tes::kParamTable[static_cast<std::size_t>(i)];
      // Define takes C strings, so the name and unit are each copied into a temporary std::string
      // whose c_str stays valid until the call returns.
      GetParam(i)->Define(std::string(info.name).c_str(), info.defaultValue, info.minValue, info.maxValue, info.step,
                          std::string(info.unitLabel).c_str());
    }
  }
};

// The editor's style for controls that take one: label below, value strip below the label.
ControlStyle EditorStyle() {
  // Only labelGap differs from kButtonStyle; every other field is the button style's.
  ControlStyle style = kButtonStyle;
  style.labelGap = 0.f;
  return style;
}

// Items are added in the order given; the caller owns the menu through the returned unique_ptr.
std::unique_ptr<PopupMenu> Menu(const char* title, std::initializer_list<const char*> items) {
  auto menu = std::make_unique<PopupMenu>(title);
  for (const char* item : items)
    menu->AddItem(item);
  return menu;
}

// The angles 225 to 495 degrees give a 270-degree sweep; the raw pointer is meant to be handed
// straight to AttachControl.
KnobControl* Knob(const Rect& bounds, int paramIdx, const char* label) {
  return new KnobControl(bounds, paramIdx, nullptr, EditorStyle(), label, KnobAngles{225.f, 495.f}, nullptr, 4.0);
}

// One of every control of the library in the editor's sizes and places, every page's controls shown at once.
void AttachEveryControl(IGraphics& g) {
  const ControlStyle style = EditorStyle();
  // Header strip across the full width, filled with a linear gradient from the face colour at stop
  // 0 to the accent colour at stop 1.
  g.AttachControl(new CustomDrawControl(
      Rect{0, 0, 1040, 48},
      [](CustomDrawControl* c, IGraphics& gr) {
        gr.PathRect(c->GetRECT());
        gr.PathFill(MakeLinearGradient(c->GetRECT(), {{c->PaletteColor(PaletteRole::kFace), 0.f},
                                                      {c->PaletteColor(PaletteRole::kAccent), 1.f}}),
                    {}, c->GetBlend());
      },
      style));
  // The tab selector is given no parameter (nullptr), so it draws without any bound value.
  g.AttachControl(
      new TabSelector(Rect{168, 56, 424, 88}, {"Limiter", "Settings", "About"}, nullptr, kTabSelectorStyle));
  // The large scope area is bound to the threshold parameter, so the turning run moves it too.
  g.AttachControl(new ScopeSlider(Rect{32, 88, 512, 360}, tes::kParamThreshold, style, "threshold"));
  g.AttachControl(new TextControl(Rect{32, 404, 96, 428}, "Limiter", kPageTitleText, style));
  // Zero width (left and right both 520), so this is a vertical divider.
  g.AttachControl(new LineControl(Rect{520, 384, 520, 448}, style, PaletteRole::kGrid));
  g.AttachControl(Knob(Rect{420, 372, 476, 428}, tes::kParamNormalize, "normalize"));
  // The value text is set before attaching, so the first frame already draws it.
  auto* gainMode = new GainModeSwitch(Rect{340, 392, 396, 408}, nullptr, "gain mode");
  gainMode->SetValueText("compensate");
  g.AttachControl(gainMode);
  g.AttachControl(Knob(Rect{260, 372, 316, 428}, tes::kParamCompensate, "compensate"));
  g.AttachControl(Knob(Rect{196, 372, 252, 428}, tes::kParamDrive, "drive"));
  g.AttachControl(new ButtonControl(Rect{146, 386, 174, 414}, nullptr, "bypass"));
  g.AttachControl(new PopupControl(
      Rect{560, 392, 688, 408}, Menu("model", {"Halcyon"}), 0, [](int) {}, "model"));
  g.AttachControl(new TextControl(Rect{560, 424, 688, 440}, "latency: 1.52ms", kValueText, style));
  g.AttachControl(Knob(Rect{708, 372, 764, 428}, tes::kParamPreserve, "preserve"));
  g.AttachControl(Knob(Rect{772, 372, 828, 428}, tes::kParamSaturate, "saturate"));
  // The group gets an empty DrawFunction, so it adds its bounds to the scene but none of its own
  // drawing.
  g.AttachControl(new GroupControl(Rect{32, 352, 1008, 480}, GroupControl::DrawFunction{}, style));
  g.AttachControl(new PopupControl(
      Rect{352, 408, 480, 424}, Menu("scales", {"100 %"}), 0, [](int) {}, "scale"));
  g.AttachControl(new PopupControl(
      Rect{208, 408, 336, 424}, Menu("themes", {"blue"}), 0, [](int) {}, "theme"));
  // Its value text is set before attaching, like the gain-mode switch's.
  auto* store = new SwitchControl(Rect{562, 402, 590, 430}, nullptr, "store default");
  store->SetValueText("\xEF\x83\x87");
  g.AttachControl(store);
  g.AttachControl(new LineControl(Rect{528, 192, 960, 192}, style, PaletteRole::kFrame));
  g.AttachControl(new CustomDrawControl(
      Rect{128, 352, 480, 480},
      [](CustomDrawControl* c, IGraphics& gr) {
        gr.DrawText(kLabelText, tes::kAboutText, Rect{208, 407, 416, 425}, c->GetBlend());
      },
      style));
  g.AttachControl(
      new IURLControl(Rect{556, 407, 744, 425}, "Read the manual...", kLabelText, style, "https://example.com"));
}

// A whole frame of every control (no displays) at scale range(0)/100, in the light default theme. With
// `turning`, every bound control moves every frame (a knob being dragged, host automation), so their arcs and
// texts are never repeats.
void DrawControls(benchmark::State& state, bool turning) {
  // Arg 100 gives scale 1.0 and arg 150 gives 1.5.
  const float scale = static_cast<float>(state.range(0)) / 100.f;
  BenchPlugin plugin;
  IGraphics graphics(&plugin, 1040, 480);
  graphics.SetResourceLookup(tes::resources::FindResource);
  // Each font is loaded under its resource name through the lookup set just before.
  for (const char* font : {"Roboto-Regular", "Montserrat-Medium", "Abel-Regular", "forkawesome"})
    graphics.LoadFont(font, font);
  graphics.AttachBackgroundPanel(kThemes[0][PaletteRole::kFace]);
  AttachEveryControl(graphics);
  // Only ControlBase members of "ThemeGroup" are themed; dynamic_cast yields null for any other
  // IControl, which is then skipped.
  graphics.ForEachControlInGroup("ThemeGroup", [](iplug::igraphics::IControl* control) {
    if (auto* themed = dynamic_cast<ControlBase*>(control))
      themed->SetThemeColors(kThemes[0]);
  });
  // Resizing after every control is attached applies the scale to all of them.
  graphics.Resize(1040, 480, scale);
  double totalMs = 0.0;
  int frame = 0;
  for (auto _ : state) {
    if (turning) {
      ++frame;
      // The value is ((frame·7 + i·13) mod 1000)/1000, in [0, 0.999]; at frame 1 and i = 2 it is
      // 33/1000 = 0.033. Because 7 and 1000 share no factor, a parameter's values repeat only
      // every 1000 frames.
      for (int i = 0; i < tes::kNumParams; ++i)
        graphics.SetControlsFromParam(i, static_cast<double>((frame * 7 + i * 13) % 1000) / 1000.0);
    }
    // Only Draw is timed; the parameter updates above are not.
    const auto start = std::chrono::steady_clock::now();
    graphics.Draw();
    // ClobberMemory keeps the frame's pixel writes from being dropped or moved out of the timed
    // span.
    benchmark::ClobberMemory();
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  // Mean over iterations; the max with 1 avoids dividing by zero when no iteration ran.
  state.counters["ms_per_frame"] =
      totalMs / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_DrawControls(benchmark::State& state) { DrawControls(state, false); }
void BM_DrawControlsTurning(benchmark::State& state) { DrawControls(state, true); }

// Each variant runs at scales 1.0 and 1.5, reported in milliseconds.
BENCHMARK(BM_DrawControls)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawControlsTurning)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);

} // namespace
