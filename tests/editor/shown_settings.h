/*
 * Test helpers that read back what the open editor shows: a control's blend weight, whether the
 * scopes and meters share one disabled state, a menu's shown item, and a set of expectations
 * comparing theme colours, draw scale, menu items, bypass and gain mode with given stored
 * settings. ExpectShows builds on the other three and needs the editor open, since it finds
 * controls by tag and by index.
 */
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "controls/control_base.h"
#include "controls/gain_mode_switch.h"
#include "controls/popup_control.h"
#include "editor/editor_constants.h"
#include "editor_fixture.h"
#include "framework/graphics/ipanel_control.h"

namespace tes::test {

inline float Weight(EditorFixture& editor, int tag) {
  // The weight read straight from the control's blend; the gain mode checks expect 1 for the
  // active mode's knob and 0.5 for the other.
  return editor.Find<control::ControlBase>(tag)->GetBlend()->mWeight;
}

// True only when each of the five displays has the given disabled state, so with bypass on all
// must be disabled and with it off all enabled.
inline bool AllDisplaysDisabled(EditorFixture& editor, bool disabled) {
  bool all = true;
  for (const int tag : {kTagInputScope, kTagGainReductionScope, kTagOutputScope, kTagInputMeter, kTagOutputMeter}) {
    all = all && editor.Graphics().GetControlWithTag(tag)->IsDisabled() == disabled;
  }
  return all;
}

// The item a menu shows; the menus are controls 16 (model), 22 (scale) and 23 (theme).
inline std::string MenuText(EditorFixture& editor, int controlIndex) {
  // The control is found by index, not by tag, so adding or reordering controls changes which
  // index holds each menu.
  return dynamic_cast<control::PopupControl*>(editor.Graphics().GetControl(controlIndex))->GetValueText();
}

// What the open window shows of the stored settings: theme, scale, bypass, gain mode and the menus' items, as
// its opening sets them.
inline void ExpectShows(EditorFixture& editor, int theme, int scale, bool bypassed, int gainMode) {
  // The theme indexes kThemes directly, so it must be a valid theme index.
  const control::ThemeColors& colors = control::kThemes[static_cast<std::size_t>(theme)];
  auto* panel = dynamic_cast<iplug::igraphics::IPanelControl*>(editor.Graphics().GetControl(0));
  EXPECT_EQ(panel->GetPattern().GetColor(), colors[control::PaletteRole::kFace]);
  // Index 0 is the panel, checked above by its pattern colour; every other control must be a
  // ControlBase carrying the theme's whole palette.
  for (int i = 1; i < editor.Graphics().NControls(); ++i) {
    EXPECT_EQ(dynamic_cast<control::ControlBase*>(editor.Graphics().GetControl(i))->GetStyle().colors.colors,
              colors.colors)
        << "control " << i;
  }
  EXPECT_FLOAT_EQ(editor.Graphics().GetDrawScale(), kScaleFactors[static_cast<std::size_t>(scale)]);
  EXPECT_EQ(MenuText(editor, 23), kThemeNames[static_cast<std::size_t>(theme)]);
  EXPECT_EQ(MenuText(editor, 22), kScaleNames[static_cast<std::size_t>(scale)]);
  // The model menu is expected to show the same name whatever the stored settings are.
  EXPECT_EQ(MenuText(editor, 16), "Halcyon");

  EXPECT_EQ(editor.Find<control::ControlBase>(kTagBypass)->GetValue(), bypassed ? 1.0 : 0.0);
  EXPECT_TRUE(AllDisplaysDisabled(editor, bypassed));

  auto* modeSwitch = editor.Find<control::GainModeSwitch>(kTagGainMode);
  EXPECT_EQ(modeSwitch->GetValue(), static_cast<double>(gainMode));
  const bool normalize = gainMode == kGainModeNormalize;
  EXPECT_EQ(modeSwitch->GetValueText(), normalize ? "normalize" : "compensate");
  // The active mode's knob has full weight and the other half: normalize gives 1 and 0.5,
  // compensate 0.5 and 1.
  EXPECT_FLOAT_EQ(Weight(editor, kTagNormalize), normalize ? 1.f : 0.5f);
  EXPECT_FLOAT_EQ(Weight(editor, kTagCompensate), normalize ? 0.5f : 1.f);
}

} // namespace tes::test
