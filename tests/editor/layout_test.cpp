/*
 * Checks the editor window as built against one table of every control in drawing order, with each
 * control's class, tag, placement, page and visibility at opening, and then checks mouse hit
 * testing, the tab segments, the menus' contents, text placed by its measured width, and that each
 * opening builds a new window. Layout() holds the expected rows, while LayoutBounds and PageOf
 * turn a live control into the table's terms so that each row can be compared field by field. Most
 * tests open an EditorFixture whose text widths are fixed, so that boxes placed from measured text
 * land at known points.
 */
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "controls/button_control.h"
#include "controls/custom_draw_control.h"
#include "controls/displays/oscilloscope.h"
#include "controls/displays/signal_meter.h"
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
#include "editor_fixture.h"
#include "framework/graphics/core/recording_target.h"
#include "framework/graphics/ipanel_control.h"

namespace tes::test {
namespace {

using control::ControlBase;
using control::GroupControl;
using iplug::igraphics::Rect;

// kNone is for controls that belong to no page, and kIsPage is for the three page groups
// themselves, which no page lists as a child.
enum class Page { kNone, kLimiter, kSettings, kAbout, kIsPage };

// One expected control. A tag of -1 means that no tag may find the control, and bounds are
// compared with what LayoutBounds returns.
struct LayoutRow {
  const char* name;
  const std::type_info& type;
  int tag;
  Rect bounds;
  Page page;
};

// The whole window, in drawing order. Text is measured at 10 points a character: the manual link's 18 characters
// are 180 wide.
const std::vector<LayoutRow>& Layout() {
  // The row index must equal the control's index in IGraphics. Other tests here reach controls by
  // raw index (16 is the model menu, 22 the scale menu, 23 the theme menu, 29 the manual link), so
  // inserting a row shifts every index after it and those tests with it. The table has 31 rows,
  // which matches the count checked after a reopening.
  static const std::vector<LayoutRow> rows{
      {"backgroundPanel", typeid(iplug::igraphics::IPanelControl), -1, {0, 0, 1040, 480}, Page::kNone},
      {"header", typeid(control::CustomDrawControl), kTagHeader, {0, 0, 1040, 48}, Page::kNone},
      {"inputMeter", typeid(control::SignalMeter<2>), kTagInputMeter, {32, 96, 64, 352}, Page::kNone},
      {"inputScope", typeid(control::Oscilloscope<2>), kTagInputScope, {80, 96, 512, 352}, Page::kNone},
      {"outputMeter", typeid(control::SignalMeter<2>), kTagOutputMeter, {976, 96, 1008, 352}, Page::kNone},
      {"gainReductionScope",
       typeid(control::Oscilloscope<1>),
       kTagGainReductionScope,
       {528, 96, 960, 176},
       Page::kNone},
      {"outputScope", typeid(control::Oscilloscope<2>), kTagOutputScope, {528, 192, 960, 352}, Page::kNone},
      {"tabSelector", typeid(control::TextMultiSwitchControl<3>), kTagTabSelector, {168, 56, 424, 88}, Page::kNone},
      {"thresholdSlider", typeid(control::ScopeSlider), kTagThreshold, {32, 88, 512, 360}, Page::kNone},
      {"limiterTitle", typeid(control::TextControl), -1, {32, 404, 96, 428}, Page::kLimiter},
      {"limiterDivider", typeid(control::LineControl), -1, {520, 384, 520, 448}, Page::kNone},
      {"normalizeKnob", typeid(control::KnobControl), kTagNormalize, {420, 372, 476, 428}, Page::kLimiter},
      {"gainModeSwitch", typeid(control::GainModeSwitch), kTagGainMode, {340, 392, 396, 408}, Page::kLimiter},
      {"compensateKnob", typeid(control::KnobControl), kTagCompensate, {260, 372, 316, 428}, Page::kLimiter},
      {"driveKnob", typeid(control::KnobControl), kTagDrive, {196, 372, 252, 428}, Page::kLimiter},
      {"bypassButton", typeid(control::ButtonControl), kTagBypass, {146, 386, 174, 414}, Page::kLimiter},
      {"modelMenu", typeid(control::PopupControl), -1, {560, 392, 688, 408}, Page::kLimiter},
      {"latencyText", typeid(control::TextControl), kTagLatency, {560, 424, 688, 440}, Page::kLimiter},
      {"preserveKnob", typeid(control::KnobControl), kTagPreserve, {708, 372, 764, 428}, Page::kLimiter},
      {"saturateKnob", typeid(control::KnobControl), kTagSaturate, {772, 372, 828, 428}, Page::kLimiter},
      {"limiterPage", typeid(GroupControl), kTagLimiterPage, {32, 352, 1008, 480}, Page::kIsPage},
      {"settingsTitle", typeid(control::TextControl), -1, {32, 404, 96, 428}, Page::kSettings},
      {"scaleMenu", typeid(control::PopupControl), -1, {352, 408, 480, 424}, Page::kSettings},
      {"themeMenu", typeid(control::PopupControl), -1, {208, 408, 336, 424}, Page::kSettings},
      {"storeDefaultSwitch", typeid(control::SwitchControl), -1, {562, 402, 590, 430}, Page::kSettings},
      {"settingsPage", typeid(GroupControl), kTagSettingsPage, {32, 352, 1008, 480}, Page::kIsPage},
      {"outputScopeRule", typeid(control::LineControl), -1, {528, 192, 960, 192}, Page::kNone},
      {"aboutTitle", typeid(control::TextControl), -1, {32, 404, 96, 428}, Page::kAbout},
      {"aboutPanel", typeid(control::CustomDrawControl), -1, {128, 352, 480, 480}, Page::kAbout},
      {"manualLink", typeid(control::IURLControl), -1, {556, 407, 744, 425}, Page::kAbout},
      {"aboutPage", typeid(GroupControl), kTagAboutPage, {32, 352, 1008, 480}, Page::kIsPage},
  };
  return rows;
}

// Where the layout put a control: a knob's widget square (its hit area grows to its label and value), a page's
// drawing rectangle (it takes no mouse), any other control's hit area.
Rect LayoutBounds(const IControl& control) {
  // A knob is compared by its widget square, because its target rectangle also covers its label
  // and value.
  if (const auto* knob = dynamic_cast<const control::KnobControl*>(&control)) {
    return knob->GetWidgetRect();
  }
  // A page group is compared by its drawing rectangle, because it takes no mouse and so has no hit
  // area worth checking.
  if (dynamic_cast<const GroupControl*>(&control) != nullptr) {
    return control.GetRECT();
  }
  return control.GetTargetRECT();
}

// Groups are classed as kIsPage before any lookup. Any other control belongs to the first of the
// three page groups whose children list holds it, and to kNone if no group does.
Page PageOf(const IGraphics& graphics, const IControl* control) {
  constexpr std::array<std::pair<int, Page>, 3> kPages{
      {{kTagLimiterPage, Page::kLimiter}, {kTagSettingsPage, Page::kSettings}, {kTagAboutPage, Page::kAbout}}};
  if (dynamic_cast<const GroupControl*>(control) != nullptr) {
    return Page::kIsPage;
  }
  for (const auto& [tag, page] : kPages) {
    const auto* group = dynamic_cast<const GroupControl*>(graphics.GetControlWithTag(tag));
    // A tag that finds no group, or finds a control that is not a group, gives null, and that page
    // is skipped.
    if (group != nullptr && std::ranges::count(group->GetChildren(), control) > 0) {
      return page;
    }
  }
  return Page::kNone;
}

// Each edge is checked on its own, within EXPECT_FLOAT_EQ's few-ULP tolerance, so that a failure
// names both the edge and the control.
void ExpectRect(const Rect& actual, const Rect& expected, const char* name) {
  EXPECT_FLOAT_EQ(actual.L, expected.L) << name;
  EXPECT_FLOAT_EQ(actual.T, expected.T) << name;
  EXPECT_FLOAT_EQ(actual.R, expected.R) << name;
  EXPECT_FLOAT_EQ(actual.B, expected.B) << name;
}

// The table's text-placed boxes, such as the manual link, assume this option's fixed width per
// character.
EditorFixtureOptions FixedTextWidths() {
  EditorFixtureOptions options;
  options.fixedTextWidths = true;
  return options;
}

// Each test gets a new fixture that has not yet been opened.
class EditorLayout : public ::testing::Test {
protected:
  EditorFixture editor{FixedTextWidths()};
};

TEST_F(EditorLayout, EveryControlInDrawingOrderWithItsClassTagPlaceAndPage) {
  ASSERT_TRUE(editor.Open());
  IGraphics& g = editor.Graphics();
  // The count is asserted first, so the loop below never indexes past the end of Layout().
  ASSERT_EQ(g.NControls(), static_cast<int>(Layout().size()));
  for (int i = 0; i < g.NControls(); ++i) {
    const LayoutRow& row = Layout()[static_cast<std::size_t>(i)];
    IControl* control = g.GetControl(i);
    EXPECT_EQ(typeid(*control), row.type) << row.name;
    EXPECT_EQ(control->GetTag(), row.tag) << row.name;
    ExpectRect(LayoutBounds(*control), row.bounds, row.name);
    EXPECT_EQ(PageOf(g, control), row.page) << row.name;
    // The window opens on the Limiter page: its controls and those of no page are shown.
    const bool shown = row.page == Page::kNone || row.page == Page::kLimiter || row.page == Page::kIsPage;
    // A control is shown exactly when it is not hidden, so hidden controls on the Settings and
    // About pages are checked as well.
    EXPECT_EQ(!control->IsHidden(), shown) << row.name;
    // A tagged row must be the very control its tag finds. An untagged row must not be found by
    // any tag from 0 to kNumControlTags − 1.
    if (row.tag >= 0) {
      EXPECT_EQ(g.GetControlWithTag(row.tag), control) << row.name;
    } else {
      for (int tag = 0; tag < kNumControlTags; ++tag) {
        EXPECT_NE(g.GetControlWithTag(tag), control) << row.name << " found by tag " << tag;
      }
    }
  }
  // Of the three page groups, only the Limiter page is visible at opening.
  EXPECT_TRUE(editor.Find<GroupControl>(kTagLimiterPage)->IsVisible());
  EXPECT_FALSE(editor.Find<GroupControl>(kTagSettingsPage)->IsVisible());
  EXPECT_FALSE(editor.Find<GroupControl>(kTagAboutPage)->IsVisible());
  // Every control but the background is themed with the window.
  for (int i = 1; i < g.NControls(); ++i) {
    // The loop starts at 1 to skip the background panel at index 0.
    EXPECT_EQ(g.GetControl(i)->GetGroup(), "ThemeGroup") << Layout()[static_cast<std::size_t>(i)].name;
  }
  EXPECT_TRUE(g.MouseOverEnabled());
}

// HitTest returns the topmost control. The threshold slider ({32,88,512,360}) comes after the
// input meter and input scope in drawing order and covers both of them, so it wins at (40,200) and
// at (300,300). The point (900,460) lies inside the Limiter page's band, but no control is there.
// The point (400,416) lies inside the scale menu's box, but that menu is on the hidden Settings
// page.
TEST_F(EditorLayout, TheMouseReachesTheTopmostControlUnderIt) {
  ASSERT_TRUE(editor.Open());
  struct Hit {
    float x;
    float y;
    std::optional<int> tag; // nothing: no control takes the point
  };
  const Hit hits[] = {
      {40, 200, kTagThreshold},   // the slider over the input meter
      {300, 300, kTagThreshold},  // and over the input scope
      {224, 400, kTagDrive},      // knobs take their whole box
      {160, 400, kTagBypass},     //
      {368, 400, kTagGainMode},   //
      {200, 72, kTagTabSelector}, //
      {900, 460, std::nullopt},   // the page band itself takes nothing
      {400, 416, std::nullopt},   // the hidden Settings page's scale menu neither
  };
  for (const Hit& hit : hits) {
    IControl* reached = editor.Graphics().HitTest(hit.x, hit.y);
    if (hit.tag) {
      EXPECT_EQ(reached, editor.Graphics().GetControlWithTag(*hit.tag)) << hit.x << ", " << hit.y;
    } else {
      EXPECT_EQ(reached, nullptr) << hit.x << ", " << hit.y;
    }
  }
}

// The 256-point span from 168 to 424 is split into three segments of about 85.333 each. The two
// exact checks below pin the float values the layout computes, including the right edge landing at
// 424.00003 rather than 424.
TEST_F(EditorLayout, TabSegmentsAndSliderTrack) {
  ASSERT_TRUE(editor.Open());
  const auto& segments = editor.Find<control::TextMultiSwitchControl<3>>(kTagTabSelector)->GetSegments();
  ASSERT_EQ(segments.size(), 3u);
  const float w = (424.f - 168.f) / 3.f;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const float left = 168.f + static_cast<float>(i) * w;
    ExpectRect(segments[i], Rect{left, 56.f, left + w, 88.f}, "segment");
  }
  EXPECT_FLOAT_EQ(segments[1].L, 253.33334f);
  EXPECT_FLOAT_EQ(segments[2].R, 424.00003f);
  // The track is the slider's bounds with 8 points taken off the top and the bottom (88 becomes
  // 96, 360 becomes 352). This matches the vertical span of the input meter and input scope.
  ExpectRect(editor.Find<control::ScopeSlider>(kTagThreshold)->GetTrackRect(), Rect{32, 96, 512, 352}, "track");
}

// The settings are stored before Open so that the menus read them while the window is built.
// Indices 23, 22 and 16 are the themeMenu, scaleMenu and modelMenu rows of the layout table.
TEST(EditorLayoutMenus, MenusShowTheStoredChoicesAndOnlyModelsCanBeChosen) {
  EditorFixture editor;
  editor.Plugin().Settings().theme_selection.exchange(4);
  editor.Plugin().Settings().scale_selection.exchange(0);
  ASSERT_TRUE(editor.Open());
  auto* themes = dynamic_cast<control::PopupControl*>(editor.Graphics().GetControl(23));
  auto* scales = dynamic_cast<control::PopupControl*>(editor.Graphics().GetControl(22));
  auto* models = dynamic_cast<control::PopupControl*>(editor.Graphics().GetControl(16));
  ASSERT_TRUE(themes && scales && models);
  EXPECT_EQ(themes->GetValueText(), "blue (dark)");
  EXPECT_EQ(scales->GetValueText(), "70 %");
  EXPECT_EQ(models->GetValueText(), "Halcyon");

  // The model menu holds one choosable model, a separator and a disabled note, so item 0 is the
  // only real choice.
  const iplug::igraphics::PopupMenu& menu = models->GetMenu();
  EXPECT_EQ(menu.GetTitle(), "model");
  ASSERT_EQ(menu.NItems(), 3);
  EXPECT_EQ(menu.GetItemText(0), "Halcyon");
  EXPECT_TRUE(menu.GetItem(0)->IsChoosable());
  EXPECT_TRUE(menu.GetItem(1)->GetIsSeparator());
  EXPECT_EQ(menu.GetItemText(2), "more limiter models coming soon...");
  EXPECT_FALSE(menu.GetItem(2)->IsChoosable());
  EXPECT_EQ(themes->GetMenu().NItems(), 9);
  EXPECT_EQ(scales->GetMenu().NItems(), 6);
}

// The About text and the manual link are placed from their measured widths; a width of 0 still gives boxes 1
// wide, centred where a text would be.
TEST(EditorLayoutText, AboutTextAndLinkFollowTheirMeasuredWidths) {
  // charWidth is the width given to every character, aboutCentre is the horizontal centre expected
  // for the drawn About text, and link is the manual link's expected hit rectangle.
  struct Case {
    float charWidth;
    float aboutCentre;
    Rect link;
  };
  // At 10 per character, the 23-character About text is 230 wide and centres at 416 − 115 = 301,
  // so its box ends at 416. With width 0 the box stays centred at 416.
  const Case cases[] = {
      {10.f, 416.f - 115.f, {556, 407, 744, 425}}, // "Tessaro - Orvane v1.0.1": 230 wide
      {0.f, 416.f, {555.5f, 407, 564.5f, 425}},
  };
  for (const Case& c : cases) {
    EditorFixture editor;
    // The fixture's graphics factory is wrapped, so each window it builds gets this case's text
    // measurer and a RecordingTarget. The recorder keeps the draw calls, so the About text's drawn
    // bounds can be read back afterwards.
    auto make = editor.Plugin().makeGraphicsFunc;
    editor.Plugin().makeGraphicsFunc = [make, c] {
      IGraphics* g = make();
      // The width is charWidth times the byte count of the text.
      g->SetTextMeasurer([c](const iplug::igraphics::TextStyle&, std::string_view text) {
        return c.charWidth * static_cast<float>(text.size());
      });
      g->SetTarget(std::make_unique<iplug::igraphics::RecordingTarget>());
      return g;
    };
    ASSERT_TRUE(editor.Open());
    // Index 29 is the manual link. It is placed at opening, before the About page is ever shown.
    ExpectRect(editor.Graphics().GetControl(29)->GetTargetRECT(), c.link, "link");

    // x = 380 falls in the third tab segment (about 338.7 to 424), and the 200 ms run lets the
    // page fade finish before the draw calls are searched.
    editor.Click(380, 72); // About
    editor.RunFor(200);
    const auto& calls = dynamic_cast<iplug::igraphics::RecordingTarget&>(editor.Graphics().GetTarget()).Calls();
    // This finds the first recorded call that drew exactly kAboutText.
    const auto about = std::ranges::find_if(calls, [](const auto& call) { return call.text == kAboutText; });
    ASSERT_NE(about, calls.end());
    EXPECT_FLOAT_EQ(about->bounds.MW(), c.aboutCentre);
    EXPECT_FLOAT_EQ(about->bounds.T, 407.f);
    EXPECT_FLOAT_EQ(about->bounds.B, 425.f);
  }
}

// The factory calls are counted. The Settings page is chosen and the window closed, and reopening
// must call the factory a second time and come back with all 31 controls, the Limiter page and tab
// index 0, so no page choice survives a close. x = 300 falls in the middle segment, from 253.3 to
// 338.7.
TEST(EditorOpening, EveryOpeningBuildsTheWindowAfreshOnTheLimiterPage) {
  EditorFixture editor;
  int made = 0;
  auto make = editor.Plugin().makeGraphicsFunc;
  editor.Plugin().makeGraphicsFunc = [make, &made] {
    ++made;
    return make();
  };
  ASSERT_TRUE(editor.Open());
  editor.Click(300, 72); // Settings
  editor.RunFor(200);
  ASSERT_TRUE(editor.Find<GroupControl>(kTagSettingsPage)->IsVisible());
  editor.Close();
  EXPECT_FALSE(editor.IsOpen());

  ASSERT_TRUE(editor.Open());
  EXPECT_EQ(made, 2);
  EXPECT_EQ(editor.Graphics().NControls(), 31);
  EXPECT_TRUE(editor.Find<GroupControl>(kTagLimiterPage)->IsVisible());
  EXPECT_FALSE(editor.Find<GroupControl>(kTagSettingsPage)->IsVisible());
  EXPECT_EQ(editor.Find<control::TextMultiSwitchControl<3>>(kTagTabSelector)->GetSelectedIndex(), 0);
}

} // namespace
} // namespace tes::test
