/*
 * Brings a freshly laid-out window into line with the plug-in and keeps it there. InitUiState runs
 * after the layout: it installs Alt-click reset handlers, applies the stored scale, shows the
 * stored settings, then sets the meters' and scopes' ranges. ShowStoredSettings and
 * ShowStoredScale re-show the stored state on demand, and OnSampleRateChanged retunes the
 * displays. Controls are looked up again on each call, by tag or, for menus, by title; none are
 * held.
 */
#include "editor/editor_ui_state.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "controls/displays/oscilloscope.h"
#include "controls/displays/signal_meter.h"
#include "controls/popup_control.h"
#include "dsp/oversampling.h"
#include "editor/control_tags.h"
#include "editor/editor_actions.h"
#include "editor/editor_constants.h"
#include "editor/editor_controls.h"
#include "editor/editor_readouts.h"
#include "editor/orvane_editor.h"
#include "plugin/orvane.h"

namespace tes {
namespace {

using iplug::igraphics::IControl;
using iplug::igraphics::IGraphics;

// The tags whose controls reset their parameter on an Alt-click, in the order the handlers are installed.
constexpr int kResettableTags[] = {kTagNormalize, kTagSaturate, kTagPreserve, kTagCompensate, kTagDrive, kTagThreshold};

// Menus carry no tag: each is known by its menu's title.
control::PopupControl* MenuTitled(const IGraphics& graphics, std::string_view title) {
  control::PopupControl* found = nullptr;
  // Every control is visited, but only the first popup with a matching title is kept.
  graphics.ForEachControl([&](IControl* each) {
    auto* popup = dynamic_cast<control::PopupControl*>(each);
    if (found == nullptr && popup != nullptr && popup->GetMenu().GetTitle() == title) {
      found = popup;
    }
  });
  return found;
}

void ShowMenuItem(const IGraphics& graphics, std::string_view title, int index) {
  control::PopupControl* popup = MenuTitled(graphics, title);
  // A negative index or one past the menu's items leaves the shown text as it was.
  if (popup == nullptr || index < 0 || index >= popup->GetMenu().NItems()) {
    return;
  }
  popup->SetValueText(std::string(popup->GetMenu().GetItemText(index)));
  popup->SetDirty(false);
}

void SetMeterBallistics(IGraphics& graphics, int tag) {
  if (auto* meter = ControlWithTag<control::SignalMeter<2>>(graphics, tag)) {
    // Both meters get the same settings; their -20..0 level range matches the input scope's.
    meter->SetLevelRange(-20.0, 0.0);
    meter->SetRiseRate(200.0);
    meter->SetPeakHold(1000.0);
  }
}

} // namespace

void ShowStoredScale(Orvane& plugin, IGraphics& graphics) {
  const int index = plugin.Settings().scale_selection.load();
  // The index is bounds-checked before indexing kScaleFactors, and ApplyScale is skipped when the
  // window already draws at that factor.
  if (index >= 0 && static_cast<std::size_t>(index) < kScaleFactors.size() &&
      graphics.GetDrawScale() != kScaleFactors[static_cast<std::size_t>(index)]) {
    ApplyScale(graphics, index);
  }
}

void ShowStoredSettings(Orvane& plugin, IGraphics& graphics) {
  const PluginSettings& settings = plugin.Settings();
  ApplyTheme(plugin, settings.theme_selection.load(), false);

  const bool bypassed = settings.bypassed.load();
  if (IControl* bypass = graphics.GetControlWithTag(kTagBypass)) {
    // The displays' disabled state follows the same stored flag.
    bypass->SetValue(bypassed ? 1.0 : 0.0, 0);
    bypass->SetDirty(false);
  }
  SetDisplaysDisabled(graphics, bypassed);

  const int mode = settings.gain_mode.load();
  if (IControl* modeSwitch = graphics.GetControlWithTag(kTagGainMode)) {
    // The switch's value is set first; UpdateGainModeDisplay then sets its text and redraws it.
    modeSwitch->SetValue(static_cast<double>(mode), 0);
  }
  UpdateGainModeDisplay(graphics, mode);

  // One stored model index drives both the latency text and the model menu's shown item.
  const int model = settings.active_limiter_model.load();
  UpdateLatencyText(graphics, model);
  ShowMenuItem(graphics, "model", model);
  ShowMenuItem(graphics, "themes", settings.theme_selection.load());
  ShowMenuItem(graphics, "scales", settings.scale_selection.load());
}

void OrvaneEditor::InitUiState() {
  IGraphics* graphics = plugin->Graphics();
  if (graphics == nullptr) {
    return;
  }
  // Installed anew at every opening: the handlers die with their controls.
  for (const int tag : kResettableTags) {
    if (auto* control = ControlWithTag<control::ControlBase>(*graphics, tag)) {
      control->SetModifierClickHandler([self = this, tag] { ResetToDefault(*self, tag); });
    }
  }
  // Unlike ShowStoredScale, this applies the scale unconditionally, before the settings are shown.
  ApplyScale(*graphics, plugin->Settings().scale_selection.load());
  ShowStoredSettings(*plugin, *graphics);

  SetMeterBallistics(*graphics, kTagInputMeter);
  SetMeterBallistics(*graphics, kTagOutputMeter);
  if (auto* input = ControlWithTag<control::Oscilloscope<2>>(*graphics, kTagInputScope)) {
    input->SetDbScale(true);
    input->SetYRange(0.1, 1.0); // -20 dB to 0 dB
  }
  if (auto* output = ControlWithTag<control::Oscilloscope<2>>(*graphics, kTagOutputScope)) {
    // That is about 1.413.
    const double range = std::pow(10.0, 3.0 * 0.05); // 3 dB, until the parameters set it from the gain mode
    output->SetYRange(-range, range);
  }
  if (auto* reduction = ControlWithTag<control::Oscilloscope<1>>(*graphics, kTagGainReductionScope)) {
    // 10^0.4 ≈ 2.512, which is 20 · 0.4 = 8 dB.
    reduction->SetYRange(1.0, std::pow(10.0, 0.4)); // 0 dB to 8 dB of reduction, downwards
    reduction->SetDbScale(true);
    reduction->SetInverted(true);
  }
}

void OrvaneEditor::OnSampleRateChanged(double sampleRate) {
  IGraphics* graphics = plugin->Graphics();
  if (graphics == nullptr) {
    return; // a window opened later takes the rate in its layout
  }
  // The three scopes and both meters all take the same oversampled rate.
  const double displayRate = dsp::OversampledRate(sampleRate);
  if (auto* scope = ControlWithTag<control::Oscilloscope<2>>(*graphics, kTagInputScope)) {
    scope->SetSampleRate(displayRate);
  }
  if (auto* scope = ControlWithTag<control::Oscilloscope<2>>(*graphics, kTagOutputScope)) {
    scope->SetSampleRate(displayRate);
  }
  if (auto* scope = ControlWithTag<control::Oscilloscope<1>>(*graphics, kTagGainReductionScope)) {
    scope->SetSampleRate(displayRate);
  }
  for (const int tag : {kTagInputMeter, kTagOutputMeter}) {
    if (auto* meter = ControlWithTag<control::SignalMeter<2>>(*graphics, tag)) {
      meter->SetSampleRate(displayRate);
    }
  }
}

} // namespace tes
