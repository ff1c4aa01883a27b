// The host restores a state or resets on its own thread while the window is open: the window follows at its
// next frame, whatever the pages are doing.

#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "controls/group_control.h"
#include "editor_fixture.h"
#include "framework/plug/byte_chunk.h"
#include "shown_settings.h"

namespace tes::test {
namespace {

// The host restores a state, or resets, on its own thread while the window is open: at the next frame the
// window shows what its opening would show.
TEST(EditorWhileOpen, ARestoreOrResetLeavesNoStaleDisplay) {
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
TEST(EditorWhileOpen, KnobWeightsSurvivePageFades) {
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

} // namespace
} // namespace tes::test
