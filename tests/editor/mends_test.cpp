// What the editor does where a plain reading of its design would leave a fault: menu choices out of range, a
// window left stale by a restore or reset, knob weights lost in a page fade, a failure while opening.

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "controls/group_control.h"
#include "editor/editor_actions.h"
#include "editor_fixture.h"
#include "framework/plug/byte_chunk.h"
#include "shown_settings.h"

namespace tes::test {
namespace {

using Handler = void (*)(OrvaneEditor&, int);

TEST(EditorMends, MenuChoicesOutsideTheirMenusChangeNothing) {
  struct Case {
    const char* name;
    Handler handler;
    int index;
  };
  const Case cases[] = {
      {"theme -1", OnThemeSelected, -1},           {"theme 9", OnThemeSelected, 9},
      {"scale -1", OnScaleSelected, -1},           {"scale 6", OnScaleSelected, 6},
      {"model -1", OnModelSelected, -1},           {"model separator", OnModelSelected, 1},
      {"model disabled item", OnModelSelected, 2}, {"model 1000", OnModelSelected, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture editor;
    ASSERT_TRUE(editor.Open());
    editor.ClearHostEvents();
    c.handler(editor.Plugin().Editor(), c.index);
    editor.Frame();
    const PluginSettings& settings = editor.Plugin().Settings();
    EXPECT_EQ(settings.theme_selection.load(), 0);
    EXPECT_EQ(settings.scale_selection.load(), 2);
    EXPECT_EQ(settings.active_limiter_model.load(), 0);
    EXPECT_TRUE(editor.HostEvents().empty());
    ExpectShows(editor, 0, 2, false, kGainModeCompensate);
  }
}

// The host restores a state, or resets, on its own thread while the window is open: at the next frame the
// window shows what its opening would show.
TEST(EditorMends, ARestoreOrResetWhileOpenLeavesNoStaleDisplay) {
  const iplug::ByteChunk state = SavedStateWith(6, 5, true, kGainModeNormalize);
  struct Case {
    const char* name;
    std::function<void(EditorFixture&)> host;
  };
  const Case cases[] = {
      {"state restore", [&state](EditorFixture& e) { EXPECT_EQ(e.Plugin().UnserializeState(state, 0), state.Size()); }},
      {"host reset",
       [](EditorFixture& e) {
         // A restore's stores land while the window shows something else; the reset that follows applies them.
         e.Plugin().Settings().theme_selection.exchange(6);
         e.Plugin().Settings().scale_selection.exchange(5);
         e.Plugin().Settings().bypassed.exchange(true);
         e.Plugin().Settings().gain_mode.exchange(kGainModeNormalize);
         e.ChangeSampleRate(96000.0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture editor;
    ASSERT_TRUE(editor.Open());
    std::thread host([&] { c.host(editor); });
    host.join();
    editor.Frame();
    ExpectShows(editor, 6, 5, true, kGainModeNormalize);
  }
}

// The gain mode changes (a restore) while the Limiter page is faded out or fading: when the page is back, the
// live knob is drawn at full weight and the other at half.
TEST(EditorMends, KnobWeightsSurvivePageFades) {
  const iplug::ByteChunk normalize = SavedStateWith(0, 2, false, kGainModeNormalize);
  struct Case {
    const char* name;
    std::function<void(EditorFixture&)> before;
  };
  const Case cases[] = {
      {"faded out",
       [](EditorFixture& e) {
         e.Click(300, 72);
         e.RunFor(200.0);
       }},
      {"fading out",
       [](EditorFixture& e) {
         e.Click(300, 72);
         e.Frame(75.0);
       }},
      {"fading in",
       [](EditorFixture& e) {
         e.Click(300, 72);
         e.RunFor(200.0);
         e.Click(200, 72);
         e.Frame(75.0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture editor;
    ASSERT_TRUE(editor.Open());
    c.before(editor);
    std::thread host([&] { editor.Plugin().UnserializeState(normalize, 0); });
    host.join();
    editor.Frame();
    editor.Click(200, 72); // back to the Limiter page
    editor.RunFor(200.0);
    ASSERT_TRUE(editor.Find<control::GroupControl>(kTagLimiterPage)->IsVisible());
    EXPECT_FLOAT_EQ(Weight(editor, kTagNormalize), 1.f);
    EXPECT_FLOAT_EQ(Weight(editor, kTagCompensate), 0.5f);
  }
}

// An opening that fails half-way (here: the resources cannot be read) leaves the editor closed; the plug-in
// goes on processing and a later opening works.
TEST(EditorMends, AFailedOpeningLeavesTheEditorClosedAndThePlugInWorking) {
  EditorFixture editor;
  auto working = editor.Plugin().makeGraphicsFunc;
  editor.Plugin().makeGraphicsFunc = [working] {
    IGraphics* graphics = working();
    graphics->SetResourceLookup(
        [](std::string_view) -> std::span<const std::uint8_t> { throw std::runtime_error("resources unreadable"); });
    return graphics;
  };
  EXPECT_THROW(editor.Open(), std::runtime_error);
  EXPECT_FALSE(editor.IsOpen());

  editor.PlaySine(0.5, 100.0);
  editor.Plugin().Settings().bypassed.exchange(true);
  editor.PlaySine(0.5, 100.0);

  editor.Plugin().makeGraphicsFunc = working;
  ASSERT_TRUE(editor.Open());
  EXPECT_EQ(editor.Graphics().NControls(), 31);
  ExpectShows(editor, 0, 2, true, kGainModeCompensate);
}

} // namespace
} // namespace tes::test
