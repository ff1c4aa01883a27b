/*
 * Drives a freshly opened editor through the fixture's simulated clicks, menu choices and typed
 * text, and checks three results of each use of a control: the plug-in settings read back as a
 * SettingsSeen tuple, the host events recorded in order, and any further state a row's check
 * inspects. Each row of the table runs in its own fixture, so no row sees another's changes. Other
 * tests cover storing defaults when the folder cannot be made, the tab pages' timed cross-fade,
 * and each scale factor's window size, with the layout kept in unscaled points.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "controls/control_base.h"
#include "controls/displays/oscilloscope.h"
#include "controls/displays/signal_meter.h"
#include "controls/gain_mode_switch.h"
#include "controls/group_control.h"
#include "controls/text_control.h"
#include "editor/editor_constants.h"
#include "editor/editor_readouts.h"
#include "editor_fixture.h"
#include "framework/graphics/ipanel_control.h"
#include "framework/graphics/raster/image_target.h"
#include "shown_settings.h"

namespace tes::test {
namespace {

// The modifier passed with clicks that open a control's context menu in the right-click rows.
const MouseModifiers kRightButton{false, true};

// Positions on the tab strip in the editor's unscaled points; the scale test shows the same points
// still reach the controls at every draw scale.
constexpr float kTabY = 72.f;
constexpr float kLimiterTab = 200.f;
constexpr float kSettingsTab = 300.f;
constexpr float kAboutTab = 380.f;

// {theme, scale, model, bypassed, gain mode}; {} is the defaults.
struct SettingsSeen {
  int theme = 0;
  int scale = 2;
  int model = 0;
  bool bypassed = false;
  int gainMode = kGainModeCompensate;
  // Defaulted equality lets EXPECT_EQ compare the whole tuple at once.
  friend bool operator==(const SettingsSeen&, const SettingsSeen&) = default;
};

// Each setting is loaded separately; the tests call this only after a Frame has run.
SettingsSeen Seen(Orvane& plugin) {
  const PluginSettings& s = plugin.Settings();
  return {s.theme_selection.load(), s.scale_selection.load(), s.active_limiter_model.load(), s.bypassed.load(),
          s.gain_mode.load()};
}

struct ActionRow {
  const char* name;
  std::function<void(EditorFixture&)> act;
  SettingsSeen settings;
  std::vector<std::string> hostEvents;
  std::function<void(EditorFixture&)> check; // more to see, or null
};

// Each row: what the user does in a freshly opened editor (default settings, default parameters), and what the
// plug-in stores, what the host hears and what else can be seen afterwards.
const std::vector<ActionRow>& ActionRows() {
  // Static, so the rows and their lambdas are built once and shared by every run of the table
  // test.
  static const std::vector<ActionRow> rows{
      {"bypass on",
       [](EditorFixture& e) { e.Click(160, 400); },
       {0, 2, 0, true, 0},
       {},
       [](EditorFixture& e) { EXPECT_TRUE(AllDisplaysDisabled(e, true)); }},
      {"bypass on and off",
       [](EditorFixture& e) {
         // A second click at the same spot turns bypass off again, so the expected settings are
         // the defaults and the displays are enabled again.
         e.Click(160, 400);
         e.Click(160, 400);
       },
       {},
       {},
       [](EditorFixture& e) { EXPECT_TRUE(AllDisplaysDisabled(e, false)); }},
      {"gain mode normalize",
       [](EditorFixture& e) { e.Click(368, 400); },
       {0, 2, 0, false, kGainModeNormalize},
       {},
       [](EditorFixture& e) {
         EXPECT_EQ(e.Find<control::GainModeSwitch>(kTagGainMode)->GetValueText(), "normalize");
         // The chosen mode is drawn at full weight and the other is dimmed to half.
         EXPECT_FLOAT_EQ(e.Find<control::ControlBase>(kTagNormalize)->GetBlend()->mWeight, 1.f);
         EXPECT_FLOAT_EQ(e.Find<control::ControlBase>(kTagCompensate)->GetBlend()->mWeight, 0.5f);
       }},
      {"gain mode back to compensate",
       [](EditorFixture& e) {
         e.Click(368, 400);
         e.Click(368, 400);
       },
       {},
       {},
       [](EditorFixture& e) {
         EXPECT_EQ(e.Find<control::GainModeSwitch>(kTagGainMode)->GetValueText(), "compensate");
       }},
      {"theme teal (dark)",
       [](EditorFixture& e) {
         // The settings tab is shown first, then item 6 of the theme menu, the teal theme checked
         // below.
         e.Click(kSettingsTab, kTabY);
         e.ChooseFromMenu(272, 416, 6);
       },
       {6, 2, 0, false, 0},
       {},
       [](EditorFixture& e) {
         const auto& teal = control::kThemes[6];
         // Control 0 is the background panel; every other control must carry the whole teal
         // palette, not just the face colour.
         auto* panel = dynamic_cast<iplug::igraphics::IPanelControl*>(e.Graphics().GetControl(0));
         EXPECT_EQ(panel->GetPattern().GetColor(), teal[control::PaletteRole::kFace]);
         for (int i = 1; i < e.Graphics().NControls(); ++i) {
           EXPECT_EQ(dynamic_cast<control::ControlBase*>(e.Graphics().GetControl(i))->GetStyle().colors.colors,
                     teal.colors);
         }
         EXPECT_FALSE(std::filesystem::exists(e.Defaults().DefaultsFile())); // only "store default" writes
       }},
      {"scale 150 %",
       [](EditorFixture& e) {
         e.Click(kSettingsTab, kTabY);
         e.ChooseFromMenu(416, 416, 5);
       },
       {0, 5, 0, false, 0},
       {},
       [](EditorFixture& e) { EXPECT_FLOAT_EQ(e.Graphics().GetDrawScale(), 1.5f); }},
      {"the active model again",
       [](EditorFixture& e) {
         // One frame before the menu; choosing item 0, the model already active, must leave the
         // settings and the host events unchanged.
         e.Frame();
         e.ChooseFromMenu(624, 400, 0);
       },
       {},
       {},
       nullptr}, // no latency reported again
      {"the model menu's separator and disabled item",
       [](EditorFixture& e) {
         // Items 1 and 2 are a separator and a disabled entry; choosing them changes nothing and
         // sends nothing to the host.
         e.ChooseFromMenu(624, 400, 1);
         e.ChooseFromMenu(624, 400, 2);
       },
       {},
       {},
       nullptr},
      {"store default",
       [](EditorFixture& e) {
         e.Click(kSettingsTab, kTabY);
         // Theme 3 is chosen first so the stored file shows a non-default theme; the click at
         // (576, 416) stores the defaults.
         e.ChooseFromMenu(272, 416, 3);
         e.Click(576, 416);
       },
       {3, 2, 0, false, 0},
       {},
       [](EditorFixture& e) {
         std::ifstream file(e.Defaults().DefaultsFile());
         ASSERT_TRUE(file.good());
         const nlohmann::json stored = nlohmann::json::parse(file);
         EXPECT_EQ(stored["settings"]["theme_selection"], 3);
         EXPECT_EQ(stored["settings"]["scale_selection"], 2);
         EXPECT_EQ(stored["settings"]["active_limiter_model"], 0);
         // Six automated parameters are stored, with the threshold at its default of -1.
         EXPECT_EQ(stored["automation"].size(), 6u);
         EXPECT_EQ(stored["automation"]["threshold"], -1.0);
         EXPECT_FALSE(stored.contains("internal")); // never the bypass or the gain mode
       }},
      {"alt-click on saturate",
       [](EditorFixture& e) {
         // A non-zero value first, so the alt-click's reset to 0 is visible in both the parameter
         // and the control.
         e.Plugin().SetParamNormalized(kParamSaturate, 0.4);
         e.Frame();
         e.Click(800, 400, kAltLeft);
       },
       {},
       {"begin 5", "perform 5 0.000000", "end 5"},
       [](EditorFixture& e) {
         // The alt-click sends a single begin, perform, end gesture for parameter 5, with the
         // normalized value 0.
         EXPECT_EQ(e.Plugin().GetParam(kParamSaturate)->Value(), 0.0);
         EXPECT_EQ(e.Find<control::ControlBase>(kTagSaturate)->GetValue(), 0.0);
       }},
      {"alt-click on the threshold handle",
       [](EditorFixture& e) {
         // Normalized 0.5 is -10 dB and the reset sends 0.95, which is -1; with the typed -6 at
         // 0.7 below, each 0.05 step is 1 dB.
         e.Plugin().SetParamNormalized(kParamThreshold, 0.5); // -10 dB: the handle's centre at y 224
         e.Frame();
         e.Click(472, 224, kAltLeft);
       },
       {},
       {"begin 1", "perform 1 0.950000", "end 1"},
       [](EditorFixture& e) { EXPECT_DOUBLE_EQ(e.Plugin().GetParam(kParamThreshold)->Value(), -1.0); }},
      {"a plain click on a knob keeps its value",
       [](EditorFixture& e) {
         e.Plugin().SetParamNormalized(kParamSaturate, 0.4);
         e.Frame();
         // A plain click opens and closes a gesture without a perform, so normalized 0.4 is still
         // read back as 40.
         e.Click(800, 400);
       },
       {},
       {"begin 5", "end 5"},
       [](EditorFixture& e) { EXPECT_DOUBLE_EQ(e.Plugin().GetParam(kParamSaturate)->Value(), 40.0); }},
      {"right-click on saturate, reset to default",
       [](EditorFixture& e) {
         e.Plugin().SetParamNormalized(kParamSaturate, 0.4);
         e.Frame();
         // The menu choice is queued before the click that opens the menu; item 0 is "Reset to
         // default".
         e.Platform().QueueMenuChoice(0);
         e.Click(800, 400, kRightButton);
       },
       {},
       {"begin 5", "perform 5 0.000000", "end 5"},
       [](EditorFixture& e) {
         EXPECT_EQ(e.Platform().LastMenuItems(), (std::vector<std::string>{"Reset to default", "Type a value..."}));
         EXPECT_EQ(e.Plugin().GetParam(kParamSaturate)->Value(), 0.0);
         EXPECT_EQ(e.Find<control::ControlBase>(kTagSaturate)->GetValue(), 0.0);
       }},
      {"right-click on the threshold handle, type a value",
       [](EditorFixture& e) {
         // Item 1 is "Type a value..."; the threshold is still at its default, so the entry starts
         // at -1.00.
         e.Platform().QueueMenuChoice(1);
         e.Click(472, 108, kRightButton);
         ASSERT_TRUE(e.Platform().IsTextEntryOpen());
         EXPECT_EQ(e.Platform().LastTextEntry().initialText, "-1.00"); // the number, no unit
         e.Platform().Type("-6");
       },
       {},
       {"begin 1", "perform 1 0.700000", "end 1"},
       [](EditorFixture& e) {
         EXPECT_DOUBLE_EQ(e.Plugin().GetParam(kParamThreshold)->Value(), -6.0);
         // The parameter holds -6 while the control holds its normalized 0.7, the same value sent
         // to the host.
         EXPECT_DOUBLE_EQ(e.Find<control::ControlBase>(kTagThreshold)->GetValue(), 0.7);
       }},
  };
  return rows;
}

TEST(EditorActions, EachUseOfAControlStoresTellsAndShowsWhatItShould) {
  for (const ActionRow& row : ActionRows()) {
    // SCOPED_TRACE names the row in any failure raised inside act or check as well as here.
    SCOPED_TRACE(row.name);
    // A new fixture per row, so every row starts from the default settings and parameters.
    EditorFixture editor;
    ASSERT_TRUE(editor.Open());
    // Events sent while opening are cleared, so hostEvents holds only what the row's action
    // caused.
    editor.ClearHostEvents();
    row.act(editor);
    editor.Frame();
    EXPECT_EQ(Seen(editor.Plugin()), row.settings);
    EXPECT_EQ(editor.HostEvents(), row.hostEvents);
    if (row.check) {
      row.check(editor);
    }
  }
}

TEST(EditorActions, StoreDefaultWithoutRightsToTheFolderWritesNothingAndShowsNothing) {
  EditorFixture editor;
  // A file where the maker's folder would go: no folder can be made there, whoever runs the test.
  std::ofstream(editor.Defaults().Folder() / "Tessaro") << "not a folder";
  // The file is put in place before opening; storing the defaults must then write nothing and
  // leave the editor open.
  ASSERT_TRUE(editor.Open());
  editor.Click(kSettingsTab, kTabY);
  // The store-default button is pressed without choosing anything first.
  editor.Click(576, 416);
  editor.Frame();
  EXPECT_FALSE(std::filesystem::exists(editor.Defaults().DefaultsFile()));
  EXPECT_TRUE(editor.IsOpen());
}

// The pages cross-fade over 150 ms on the test clock; the first switch after an opening shows the new page at
// once, later ones fade it in.
TEST(EditorActions, TabsFadeThePagesOnTheClock) {
  EditorFixture editor;
  ASSERT_TRUE(editor.Open());
  auto* limiter = editor.Find<control::GroupControl>(kTagLimiterPage);
  auto* settings = editor.Find<control::GroupControl>(kTagSettingsPage);
  control::ControlBase* drive = editor.Find<control::ControlBase>(kTagDrive);
  control::ControlBase* settingsTitle = settings->GetChildren().front();

  editor.Click(kSettingsTab, kTabY);
  // Halfway through the 150 ms fade, the drive knob on the limiter page is at weight 0.5, while
  // the settings title is already at full weight because this is the first switch after opening.
  editor.Frame(75.0);
  EXPECT_NEAR(drive->GetBlend()->mWeight, 0.5f, 1e-6);
  EXPECT_TRUE(limiter->IsVisible());
  EXPECT_FALSE(settingsTitle->IsHidden());
  EXPECT_FLOAT_EQ(settingsTitle->GetBlend()->mWeight, 1.f);
  editor.Frame(75.0);
  // After the full 150 ms the old page is hidden and the new one alone is visible.
  EXPECT_TRUE(drive->IsHidden());
  EXPECT_FALSE(limiter->IsVisible());
  EXPECT_TRUE(settings->IsVisible());

  editor.Click(kSettingsTab, kTabY); // the shown tab again: nothing changes
  editor.Frame(75.0);
  EXPECT_FLOAT_EQ(settingsTitle->GetBlend()->mWeight, 1.f);

  editor.Click(kLimiterTab, kTabY);
  // Clicking the limiter tab unhides drive at once; since this switch is not the first, both pages
  // are half-faded at 75 ms.
  EXPECT_FALSE(drive->IsHidden());
  editor.Frame(75.0);
  EXPECT_NEAR(drive->GetBlend()->mWeight, 0.5f, 1e-6);
  EXPECT_NEAR(settingsTitle->GetBlend()->mWeight, 0.5f, 1e-6);
  editor.Frame(75.0);
  EXPECT_FLOAT_EQ(drive->GetBlend()->mWeight, 1.f);
  EXPECT_TRUE(settingsTitle->IsHidden());

  editor.Click(kAboutTab, kTabY);
  // 200 ms covers the whole 150 ms fade.
  editor.RunFor(200.0);
  EXPECT_TRUE(editor.Find<control::GroupControl>(kTagAboutPage)->IsVisible());
  EXPECT_FALSE(limiter->IsVisible());
  EXPECT_FALSE(settings->IsVisible());
}

TEST(EditorActions, EachScaleSizesTheWindow) {
  // Each scale index gets its own fixture, so every size is chosen starting from the default
  // scale.
  for (int index = 0; index < static_cast<int>(kScaleFactors.size()); ++index) {
    EditorFixture editor;
    ASSERT_TRUE(editor.Open());
    editor.Click(kSettingsTab, kTabY);
    editor.ChooseFromMenu(416, 416, index);
    editor.Frame();
    const float factor = kScaleFactors[static_cast<std::size_t>(index)];
    EXPECT_EQ(editor.Plugin().Settings().scale_selection.load(), index);
    EXPECT_FLOAT_EQ(editor.Graphics().GetDrawScale(), factor);
    auto& image = dynamic_cast<iplug::igraphics::ImageTarget&>(editor.Graphics().GetTarget());
    // Window pixels are the 1040 × 480 layout times the factor, rounded; at 1.5 that gives 1560 ×
    // 720.
    EXPECT_EQ(image.PixelWidth(), static_cast<int>(std::lround(1040 * factor))) << kScaleNames[index];
    EXPECT_EQ(image.PixelHeight(), static_cast<int>(std::lround(480 * factor))) << kScaleNames[index];
    // The layout keeps its unscaled points: the menu is still where it was.
    editor.Click(kSettingsTab, kTabY);
    // Index 2 is the default scale, draw scale 1, reached through the menu at the same unscaled
    // point whatever scale is current.
    editor.ChooseFromMenu(416, 416, 2);
    EXPECT_FLOAT_EQ(editor.Graphics().GetDrawScale(), 1.f);
  }
}

} // namespace
} // namespace tes::test
