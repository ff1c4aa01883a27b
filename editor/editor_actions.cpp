/*
 * Carries out the editor's control and menu actions. Each handler checks any index against the
 * table it indexes and exchanges the new value into the plug-in's settings. It then updates the
 * window only if the plug-in has one open. Page switching fades tagged groups in or out. A theme
 * change repaints the background panel and the ControlBase controls in the ThemeGroup.
 */
#include "editor/editor_actions.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "controls/displays/oscilloscope.h"
#include "controls/displays/signal_meter.h"
#include "controls/group_control.h"
#include "controls/text_multi_switch_control.h"
#include "editor/control_tags.h"
#include "editor/editor_constants.h"
#include "editor/editor_controls.h"
#include "editor/editor_readouts.h"
#include "editor/orvane_editor.h"
#include "framework/graphics/ipanel_control.h"
#include "plugin/default_settings_file.h"
#include "plugin/framework_parameters.h"
#include "plugin/orvane.h"

namespace tes {
namespace {

using iplug::igraphics::IControl;
using iplug::igraphics::IGraphics;

// The sign test comes first, so a negative index is rejected before it could convert to a huge
// size_t.
constexpr bool InTable(int index, std::size_t size) noexcept {
  return index >= 0 && static_cast<std::size_t>(index) < size;
}

// Null both when no window is open and when the tagged control is not a GroupControl.
control::GroupControl* PageWithTag(Orvane& plugin, int tag) {
  IGraphics* graphics = plugin.Graphics();
  return graphics != nullptr ? ControlWithTag<control::GroupControl>(*graphics, tag) : nullptr;
}

} // namespace

void FadeInPage(Orvane& plugin, int tag) {
  if (control::GroupControl* page = PageWithTag(plugin, tag)) {
    page->FadeIn();
  }
}

void FadeOutPage(Orvane& plugin, int tag) {
  if (control::GroupControl* page = PageWithTag(plugin, tag)) {
    page->FadeOut();
  }
}

void OnTabSelected(Orvane& plugin, IControl* caller) {
  // A caller of another class, or a null caller, does nothing.
  auto* tabs = dynamic_cast<control::TextMultiSwitchControl<3>*>(caller);
  if (tabs == nullptr) {
    return;
  }
  const int selected = tabs->GetSelectedIndex();
  if (!InTable(selected, kTabNames.size())) {
    return;
  }
  // The pages in tag order, the chosen one faded in.
  constexpr int kPageTags[] = {kTagLimiterPage, kTagSettingsPage, kTagAboutPage};
  // Pages are matched by name, so kPageTags must list the pages in kTabNames order. With selected
  // 1 ("Settings"), page 1 fades in and pages 0 and 2 fade out.
  const std::string& name = kTabNames[static_cast<std::size_t>(selected)];
  for (std::size_t page = 0; page < kTabNames.size(); ++page) {
    if (kTabNames[page] == name) {
      FadeInPage(plugin, kPageTags[page]);
    } else {
      FadeOutPage(plugin, kPageTags[page]);
    }
  }
}

void SetDisplaysDisabled(IGraphics& graphics, bool disabled) {
  for (const int tag : {kTagInputScope, kTagGainReductionScope, kTagOutputScope, kTagInputMeter, kTagOutputMeter}) {
    if (IControl* display = graphics.GetControlWithTag(tag)) {
      display->SetDisabled(disabled);
    }
  }
}

void ApplyTheme(Orvane& plugin, int themeIndex, bool store) {
  if (!InTable(themeIndex, control::kThemes.size())) {
    return;
  }
  if (store) {
    // The theme is stored before the window check, so the choice is kept even while the window is
    // closed.
    plugin.Settings().theme_selection.exchange(themeIndex);
  }
  IGraphics* graphics = plugin.Graphics();
  if (graphics == nullptr) {
    return;
  }
  const control::ThemeColors& theme = control::kThemes[static_cast<std::size_t>(themeIndex)];
  // The cast skips the recolour when control 0 is not a panel.
  if (auto* background = dynamic_cast<iplug::igraphics::IPanelControl*>(graphics->GetControl(0))) {
    background->SetPattern(iplug::igraphics::Pattern(theme[control::PaletteRole::kFace]));
    background->SetDirty(false);
  }
  // Only controls in the "ThemeGroup" group that derive from ControlBase take the new colours.
  graphics->ForEachControlInGroup("ThemeGroup", [&theme](IControl* each) {
    if (auto* themed = dynamic_cast<control::ControlBase*>(each)) {
      themed->SetThemeColors(theme);
    }
  });
}

void ApplyScale(IGraphics& graphics, int scaleIndex) {
  if (InTable(scaleIndex, kScaleFactors.size())) {
    graphics.Resize(kEditorWidth, kEditorHeight, kScaleFactors[static_cast<std::size_t>(scaleIndex)]);
  }
}

void OnThemeSelected(OrvaneEditor& editor, int index) { ApplyTheme(*editor.plugin, index, true); }

void OnScaleSelected(OrvaneEditor& editor, int index) {
  if (!InTable(index, kScaleFactors.size())) {
    return;
  }
  editor.plugin->Settings().scale_selection.exchange(index);
  // The index is stored even when no window is open; only the resize needs one.
  if (IGraphics* graphics = editor.plugin->Graphics()) {
    ApplyScale(*graphics, index);
  }
}

void OnModelSelected(OrvaneEditor& editor, int index) {
  if (!InTable(index, kModelNames.size())) {
    return;
  }
  Orvane& plugin = *editor.plugin;
  // exchange returns the previous model, so choosing the active model again skips the latency
  // change and the text update.
  const int old = plugin.Settings().active_limiter_model.exchange(index);
  if (old == index) {
    return;
  }
  plugin.ApplyModeLatency(index);
  if (IGraphics* graphics = plugin.Graphics()) {
    UpdateLatencyText(*graphics, index);
  }
}

void TabSelectorAction(OrvaneEditor& editor, IControl* caller) { OnTabSelected(*editor.plugin, caller); }

void BypassButtonAction(OrvaneEditor& editor, IControl* caller) {
  if (caller == nullptr) {
    return;
  }
  const bool bypassed = caller->GetValue(0) != 0.0; // a NaN counts as on
  editor.plugin->Settings().bypassed.exchange(bypassed);
  if (IGraphics* graphics = editor.plugin->Graphics()) {
    SetDisplaysDisabled(*graphics, bypassed);
  }
}

void GainModeSwitchAction(OrvaneEditor& editor, IControl* caller) {
  if (caller == nullptr) {
    return;
  }
  const double value = caller->GetValue(0);
  // Truncated toward zero; the switch only ever holds 0 or 1.
  const auto mode = static_cast<GainMode>(value >= 1.0 ? 1 : 0);
  Orvane& plugin = *editor.plugin;
  plugin.Settings().gain_mode.exchange(mode);
  plugin.UpdateOutputGain(mode);
  // The window is taken from the caller rather than from the plug-in.
  if (IGraphics* graphics = caller->GetUI()) {
    UpdateGainModeDisplay(*graphics, mode);
  }
}

void StoreDefault(OrvaneEditor& editor) {
  try {
    // The settings and the parameters serialised as JSON are written together. A std::exception
    // from either step lands in the empty catch.
    WriteDefaultSettings(editor.plugin->Settings(), AutomationToJson(*editor.plugin));
  } catch (const std::exception&) {
    // The user's defaults are a convenience: a store that fails (no rights, a full disk) leaves the old file and
    // says nothing.
  }
}

void ResetToDefault(OrvaneEditor& editor, int tag) {
  IGraphics* graphics = editor.plugin->Graphics();
  if (graphics == nullptr) {
    return;
  }
  // A tag whose control is missing or is not a ControlBase is ignored.
  if (auto* control = ControlWithTag<control::ControlBase>(*graphics, tag)) {
    control->SetValueToDefault(0);
  }
}

} // namespace tes
