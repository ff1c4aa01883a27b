// `orvane-host show` on the built modules, Orvane.vst3 and the VST2 Orvane.so, on a private X server: the
// Settings tab and the "blue (dark)" theme are clicked where the editor's own layout puts them, and the
// screenshots are compared with the editor drawn off-screen in the same state.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "controls/popup_control.h"
#include "controls/text_multi_switch_control.h"
#include "editor/control_tags.h"
#include "editor/editor_constants.h"
#include "framework/graphics/drawn_menu.h"
#include "tests/editor/editor_fixture.h"
#include "tests/editor/window_picture.h"
#include "tests/editor/x11_test_host.h"
#include "tests/integration/shell_text.h"

namespace tes::test {
namespace {

namespace fs = std::filesystem;
using iplug::igraphics::DrawnMenu;
using iplug::igraphics::Rect;

// The frames orvane-host runs after the last click: long past the editor's 150 ms fades.
constexpr int kFramesAfterClicks = 30;
constexpr double kFramesAfterClicksMs = kFramesAfterClicks * 1000.0 / 60.0;
constexpr double kMsBetweenClicks = 500.0;

struct Click {
  int x = 0;
  int y = 0;
};

// Where a click on `points` lands: its centre, in window pixels at `scale`.
Click CentreOf(const Rect& points, float scale) {
  return {static_cast<int>(std::lround(points.MW() * scale)), static_cast<int>(std::lround(points.MH() * scale))};
}

control::PopupControl& PopupLabelled(IGraphics& graphics, const std::string& label) {
  for (int i = 0; i < graphics.NControls(); ++i)
    if (auto* popup = dynamic_cast<control::PopupControl*>(graphics.GetControl(i)); popup && popup->GetLabel() == label)
      return *popup;
  throw std::logic_error("the editor has no " + label + " menu");
}

int ItemIndex(const iplug::igraphics::PopupMenu& menu, const std::string& text) {
  for (int i = 0; i < menu.NItems(); ++i)
    if (menu.GetItemText(i) == text)
      return i;
  throw std::logic_error("no menu item " + text);
}

// The editor as the modules open it, drawn off-screen, clicked as orvane-host show clicks (the pointer moves
// to the point, then presses and releases there), with the clicks' places taken from its layout.
struct ExpectedShow {
  Picture limiterPage;  // as it opens
  Picture settingsPage; // after a click on the Settings tab
  Picture darkTheme;    // then a click on the theme menu and one on its "blue (dark)" item
  Click settingsTab;
  Click themeMenu;
  Click darkThemeItem;
  int headerPixelRows = 0;
};

ExpectedShow RenderExpected() {
  EditorFixture editor;
  if (!editor.Open())
    throw std::logic_error("the editor did not open");
  IGraphics& graphics = editor.Graphics();
  const float scale = graphics.GetDrawScale();
  const auto points = [scale](int pixels) { return static_cast<float>(pixels) / scale; };
  const auto clickAt = [&](const Click& click) {
    editor.Move(points(click.x), points(click.y));
    editor.Click(points(click.x), points(click.y));
  };
  ExpectedShow expected;
  expected.headerPixelRows = static_cast<int>(std::lround(graphics.GetControlWithTag(kTagHeader)->GetRECT().B * scale));
  editor.RunFor(kMsBetweenClicks);
  expected.limiterPage = PictureOf(graphics);

  const auto& tabs = *editor.Find<control::TextMultiSwitchControl<3>>(kTagTabSelector);
  const auto settings = std::find(kTabNames.begin(), kTabNames.end(), "Settings") - kTabNames.begin();
  expected.settingsTab = CentreOf(tabs.GetSegments()[static_cast<std::size_t>(settings)], scale);
  clickAt(expected.settingsTab);
  editor.RunFor(kFramesAfterClicksMs);
  expected.settingsPage = PictureOf(graphics);

  // The window's own menu opens at the press and places its items; ask it where the item goes.
  control::PopupControl& themes = PopupLabelled(graphics, "theme");
  expected.themeMenu = CentreOf(themes.GetWidgetRect(), scale);
  const int darkIndex = ItemIndex(themes.GetMenu(), "blue (dark)");
  DrawnMenu menu(graphics);
  menu.ShowMenu(themes.GetMenu(), points(expected.themeMenu.x), points(expected.themeMenu.y), nullptr);
  expected.darkThemeItem = CentreOf(menu.ItemRect(darkIndex), scale);
  menu.CloseMenu();

  editor.Move(points(expected.themeMenu.x), points(expected.themeMenu.y));
  editor.ChooseFromMenu(points(expected.themeMenu.x), points(expected.themeMenu.y), darkIndex);
  // The pointer's way to the item goes to the open menu, not to the controls below it.
  editor.RunFor(kMsBetweenClicks + kFramesAfterClicksMs);
  expected.darkTheme = PictureOf(graphics);
  return expected;
}

class RealModuleShowTest : public ::testing::TestWithParam<const char*> {
protected:
  void SetUp() override {
    ORVANE_NEEDS_X_SERVER();
    std::string pattern = (fs::temp_directory_path() / "orvane-real-show-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    expected = RenderExpected();
  }
  void TearDown() override {
    if (!dir.empty())
      fs::remove_all(dir);
  }

  // What orvane-host show's window shows after `clicks` and the frames after them; with a defaults folder
  // of its own, so that no stored default changes the editor.
  Picture Show(const std::vector<Click>& clicks) {
    const fs::path shot = dir / "shown.png";
    std::string command = "XDG_CONFIG_HOME=" + orvane::test::Quote((dir / "config").string()) + " " +
                          orvane::test::Quote(ORVANE_HOST_EXECUTABLE) + " show " + orvane::test::Quote(GetParam());
    for (const Click& click : clicks)
      command += " --click " + std::to_string(click.x) + "," + std::to_string(click.y);
    command +=
        " --frames " + std::to_string(kFramesAfterClicks) + " --screenshot " + orvane::test::Quote(shot.string());
    std::string output;
    EXPECT_EQ(orvane::test::RunLogged(command, dir / "log.txt", &output), 0) << output;
    return ReadPng(shot);
  }

  fs::path dir;
  ExpectedShow expected;
};

TEST_P(RealModuleShowTest, TheSettingsTabShowsAsTheEditorDrawsItOffScreen) {
  const Picture shown = Show({expected.settingsTab});
  EXPECT_EQ(shown.width, expected.settingsPage.width);
  EXPECT_EQ(shown.height, expected.settingsPage.height);
  EXPECT_EQ(Differing(shown, expected.settingsPage), 0);
  EXPECT_GT(Differing(shown, expected.limiterPage), 1000);
}

TEST_P(RealModuleShowTest, TheBlueDarkThemeRepaintsTheHeaderAsTheEditorDrawsItOffScreen) {
  const Picture shown = Show({expected.settingsTab, expected.themeMenu, expected.darkThemeItem});
  EXPECT_EQ(Differing(shown, expected.darkTheme), 0);
  const int rows = expected.headerPixelRows;
  const int headerPixels = expected.settingsPage.width * rows;
  EXPECT_GT(Differing(shown.Rows(0, rows), expected.settingsPage.Rows(0, rows)), headerPixels / 2);
}

INSTANTIATE_TEST_SUITE_P(BuiltModules, RealModuleShowTest, ::testing::Values(ORVANE_VST3_BUNDLE, ORVANE_VST2_MODULE),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.index == 0 ? "Vst3" : "Vst2");
                         });

} // namespace
} // namespace tes::test
