// Theme, scale and model menu choices the menus do not hold (out of range, a separator, a disabled item)
// change nothing: no setting, no host event, no display.

#include <gtest/gtest.h>

#include "editor/editor_actions.h"
#include "editor_fixture.h"
#include "shown_settings.h"

namespace tes::test {
namespace {

using Handler = void (*)(OrvaneEditor&, int);

TEST(EditorMenuChoices, OutsideTheirMenusChangeNothing) {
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
    c.handler(editor.Editor(), c.index);
    editor.Frame();
    const PluginSettings& settings = editor.Plugin().Settings();
    EXPECT_EQ(settings.theme_selection.load(), 0);
    EXPECT_EQ(settings.scale_selection.load(), 2);
    EXPECT_EQ(settings.active_limiter_model.load(), 0);
    EXPECT_TRUE(editor.HostEvents().empty());
    ExpectShows(editor, 0, 2, false, kGainModeCompensate);
  }
}

} // namespace
} // namespace tes::test
