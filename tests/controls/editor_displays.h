#pragma once

// The five displays as the editor lays them out and sets them up when its window opens: the two meters at the
// sides, the input scope beside the input meter, the gain-reduction and output scopes on the right; their
// components, ranges and the theme. Shared by the display tests and the display benchmark.

#include "controls/displays/oscilloscope.h"
#include "controls/displays/oscilloscope_grid.h"
#include "controls/displays/scope_label.h"
#include "controls/displays/signal_drawer.h"
#include "controls/displays/signal_meter.h"
#include "controls/theme_colors.h"
#include "dsp/oversampling.h"
#include "framework/graphics/igraphics.h"
#include "plugin/orvane.h"

#include <cmath>
#include <memory>

namespace tes::control::test {

struct DisplayFeeds {
  StereoScopeFeed* inputScope;
  StereoScopeFeed* outputScope;
  StereoScopeFeed* inputMeter;
  StereoScopeFeed* outputMeter;
  MonoScopeFeed* gainReduction;
};

inline DisplayFeeds FeedsOf(Orvane& plugin) {
  return {&plugin.InputScopeFeed(), &plugin.OutputScopeFeed(), &plugin.InputMeterFeed(), &plugin.OutputMeterFeed(),
          &plugin.GainReductionFeed()};
}

inline constexpr Rect kInputMeterRect{32, 96, 64, 352};
inline constexpr Rect kInputScopeRect{80, 96, 512, 352};
inline constexpr Rect kOutputMeterRect{976, 96, 1008, 352};
inline constexpr Rect kGainReductionScopeRect{528, 96, 960, 176};
inline constexpr Rect kOutputScopeRect{528, 192, 960, 352};
inline constexpr double kScopeSpanSec = 2.8;

struct EditorDisplays {
  SignalMeter<2>* inputMeter = nullptr;
  Oscilloscope<2>* inputScope = nullptr;
  SignalMeter<2>* outputMeter = nullptr;
  Oscilloscope<1>* gainReductionScope = nullptr;
  Oscilloscope<2>* outputScope = nullptr;
};

template <std::size_t N>
void AddScopeComponents(Oscilloscope<N>& scope, const char* caption, double levelStepDb) {
  auto grid = std::make_unique<OscilloscopeGrid<N>>(&scope);
  grid->SetTimeStep(0.56);
  grid->SetLevelStep(levelStepDb);
  scope.AddComponent(0, std::move(grid));
  scope.AddComponent(1, std::make_unique<SignalDrawer<N>>(&scope));
  scope.AddComponent(2, std::make_unique<ScopeLabel>(caption, 96.f, 0.f));
}

// Attaches the displays in the editor's drawing order, for a plug-in running at `hostRate`, in palette `theme`.
inline EditorDisplays AttachEditorDisplays(IGraphics& g, const DisplayFeeds& feeds, double hostRate,
                                           const ThemeColors& theme = kThemes[0]) {
  const double rate = dsp::OversampledRate(hostRate);
  EditorDisplays d;
  d.inputMeter = static_cast<SignalMeter<2>*>(g.AttachControl(
      std::make_unique<SignalMeter<2>>(kInputMeterRect, feeds.inputMeter, rate, std::array<std::string, 2>{"L", "R"})));
  auto inputScope =
      std::make_unique<Oscilloscope<2>>(kInputScopeRect, feeds.inputScope, rate, kScopeSpanSec, kScopeSpanSec);
  AddScopeComponents(*inputScope, "Input", 3.0);
  d.inputScope = static_cast<Oscilloscope<2>*>(g.AttachControl(std::move(inputScope)));
  d.outputMeter = static_cast<SignalMeter<2>*>(g.AttachControl(std::make_unique<SignalMeter<2>>(
      kOutputMeterRect, feeds.outputMeter, rate, std::array<std::string, 2>{"L", "R"})));
  auto reduction = std::make_unique<Oscilloscope<1>>(kGainReductionScopeRect, feeds.gainReduction, rate, kScopeSpanSec,
                                                     kScopeSpanSec);
  AddScopeComponents(*reduction, "G.R.", 1.0);
  d.gainReductionScope = static_cast<Oscilloscope<1>*>(g.AttachControl(std::move(reduction)));
  auto outputScope =
      std::make_unique<Oscilloscope<2>>(kOutputScopeRect, feeds.outputScope, rate, kScopeSpanSec, kScopeSpanSec);
  AddScopeComponents(*outputScope, "Output", 3.0);
  d.outputScope = static_cast<Oscilloscope<2>*>(g.AttachControl(std::move(outputScope)));

  // What the editor sets when its window opens.
  for (SignalMeter<2>* meter : {d.inputMeter, d.outputMeter}) {
    meter->SetLevelRange(-20.0, 0.0);
    meter->SetRiseRate(200.0);
    meter->SetPeakHold(1000.0);
    meter->SetThemeColors(theme);
  }
  d.inputScope->SetDbScale(true);
  d.inputScope->SetYRange(0.1, 1.0);
  const double outputRange = std::pow(10.0, 3.0 * 0.05);
  d.outputScope->SetYRange(-outputRange, outputRange);
  d.gainReductionScope->SetYRange(1.0, std::pow(10.0, 0.4));
  d.gainReductionScope->SetDbScale(true);
  d.gainReductionScope->SetInverted(true);
  d.inputScope->SetThemeColors(theme);
  d.outputScope->SetThemeColors(theme);
  d.gainReductionScope->SetThemeColors(theme);
  return d;
}

} // namespace tes::control::test
