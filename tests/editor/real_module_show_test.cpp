// `orvane-host show` on the built modules, Orvane.vst3 and the VST2 Orvane.so, on a private X server: the
// Settings tab and the "blue (dark)" theme are clicked where the editor's own layout puts them, and the
// screenshots are compared with the editor drawn off-screen in the same state.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "controls/popup_control.h"
#include "controls/text_multi_switch_control.h"
#include "controls/url_control.h"
#include "editor/control_tags.h"
#include "editor/editor_constants.h"
#include "framework/graphics/x11/drawn_menu.h"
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
  Click aboutTab;
  Click manualLink; // on the About page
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
  const auto about = std::find(kTabNames.begin(), kTabNames.end(), "About") - kTabNames.begin();
  expected.aboutTab = CentreOf(tabs.GetSegments()[static_cast<std::size_t>(about)], scale);
  for (int i = 0; i < graphics.NControls(); ++i)
    if (auto* link = dynamic_cast<control::IURLControl*>(graphics.GetControl(i)))
      expected.manualLink = CentreOf(link->GetRECT(), scale);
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
  // of its own, so that no stored default changes the editor, and an xdg-open of its own that notes the
  // addresses it is given in `OpenedFile()`.
  Picture Show(const std::vector<Click>& clicks, const std::string& plugin = {}) {
    const fs::path shot = dir / "shown.png";
    const fs::path bin = dir / "bin";
    fs::create_directories(bin);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> "
                                    << orvane::test::Quote(OpenedFile().string()) << "\n";
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    std::string command = "PATH=" + orvane::test::Quote(bin.string()) +
                          ":\"$PATH\" XDG_CONFIG_HOME=" + orvane::test::Quote((dir / "config").string()) + " " +
                          orvane::test::Quote(ORVANE_HOST_EXECUTABLE) + " show " +
                          orvane::test::Quote(plugin.empty() ? std::string(GetParam()) : plugin);
    for (const Click& click : clicks)
      command += " --click " + std::to_string(click.x) + "," + std::to_string(click.y);
    command +=
        " --frames " + std::to_string(kFramesAfterClicks) + " --screenshot " + orvane::test::Quote(shot.string());
    std::string output;
    EXPECT_EQ(orvane::test::RunLogged(command, dir / "log.txt", &output), 0) << output;
    return ReadPng(shot);
  }

  fs::path OpenedFile() const { return dir / "opened.txt"; }

  // The addresses the link handed to xdg-open, one a line; waits a little for an opener still starting.
  std::string Opened() const {
    for (int tries = 0; tries < 50 && !fs::exists(OpenedFile()); ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return orvane::test::ReadText(OpenedFile());
  }

  fs::path dir;
  ExpectedShow expected;
};

// The About page's link opens the manual the module ships, found from the module's own file: inside the
// VST3 bundle, beside the VST2 plug-in.
TEST_P(RealModuleShowTest, TheManualLinkOpensTheShippedManual) {
  Show({expected.aboutTab, expected.manualLink});
  const bool vst3 = fs::is_directory(GetParam());
  const fs::path manual = vst3 ? fs::path(GetParam()) / "Contents" / "Resources" / "manual.html"
                               : fs::path(GetParam()).parent_path() / "Orvane-manual.html";
  ASSERT_TRUE(fs::is_regular_file(manual)) << manual;
  EXPECT_EQ(Opened(), "file://" + fs::absolute(manual).lexically_normal().string() + "\n");
  EXPECT_NE(orvane::test::ReadText(manual).find("<title>Orvane"), std::string::npos);
}

// A copy of the module without its manual: the link starts nothing, and the editor goes on working.
TEST_P(RealModuleShowTest, WithoutItsManualTheLinkOpensNothing) {
  const fs::path copy = dir / "copy";
  fs::path plugin;
  if (fs::is_directory(GetParam())) {
    plugin = copy / "Orvane.vst3";
    fs::create_directories(plugin / "Contents");
    fs::copy(fs::path(GetParam()) / "Contents" / "x86_64-linux", plugin / "Contents" / "x86_64-linux");
  } else {
    fs::create_directories(copy);
    plugin = copy / "Orvane.so";
    fs::copy_file(GetParam(), plugin);
    // The editor library goes with the plug-in; only the manual stays behind.
    fs::copy_file(fs::path(GetParam()).parent_path() / "Orvane.editor", copy / "Orvane.editor");
  }
  const Picture shown = Show({expected.aboutTab, expected.manualLink, expected.settingsTab}, plugin.string());
  EXPECT_EQ(Differing(shown, expected.settingsPage), 0);
  EXPECT_FALSE(fs::exists(OpenedFile()));
}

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
