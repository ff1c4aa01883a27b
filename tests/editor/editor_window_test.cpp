// The editor in its X11 window on a private server: what it shows, the input it takes, and how it ends.

#include "framework/graphics/x11/editor_window.h"

#include "framework/graphics/igraphics.h"
#include "framework/graphics/x11/drawn_menu.h"
#include "framework/graphics/x11/window_target.h"
#include "tests/editor/window_test_layout.h"
#include "tests/editor/x11_test_host.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace iplug::igraphics {
namespace {

using tes::test::HostWindow;
using tes::test::PumpUntil;
using tes::test::WindowTestDelegate;

class EditorWindowTest : public ::testing::Test {
protected:
  // The server check comes before the host window is made.
  void SetUp() override {
    ORVANE_NEEDS_X_SERVER();
    host = std::make_unique<HostWindow>();
  }

  // Reports a failure with its error but still returns null, so each caller decides whether to
  // stop with ASSERT.
  std::unique_ptr<EditorWindow> Open() {
    std::string error;
    std::unique_ptr<EditorWindow> window = EditorWindow::Open(delegate, host->Id(), error);
    EXPECT_TRUE(window) << error;
    return window;
  }
  // Opened, embedded and on screen.
  std::unique_ptr<EditorWindow> OpenShown() {
    std::unique_ptr<EditorWindow> window = Open();
    if (!window)
      return nullptr;
    // The host announces the embedding, and then events are pumped until the server reports the
    // child viewable. A failed open returns null before any embedding.
    host->EmbedNotify(window->WindowId());
    EXPECT_TRUE(Pump(*window, [&] { return host->Viewable(window->WindowId()); }));
    return window;
  }
  // Each round handles pending X events and then draws a frame, and this repeats until the
  // condition holds or PumpUntil gives up. Callers check the result with EXPECT or ASSERT.
  bool Pump(EditorWindow& window, const std::function<bool()>& condition) {
    return PumpUntil(
        window.ConnectionFd(),
        [&] {
          window.HandleEvents();
          window.Frame();
        },
        condition);
  }
  // Counts the host pixels that differ from the graphics' image, and gives -1 when there is no
  // graphics, so a closed editor never counts as matching.
  int Mismatches(const EditorWindow& window) const {
    return window.Graphics() ? tes::test::PixelsDifferingFromImage(*host, window.WindowId(), *window.Graphics()) : -1;
  }
  // The release follows the press by 30 in X server time. The timestamps callers pass decide
  // whether two clicks count as a double click.
  void Click(const EditorWindow& window, int x, int y, unsigned long time) {
    host->Press(window.WindowId(), x, y, time);
    host->Release(window.WindowId(), x, y, time + 30);
  }

  WindowTestDelegate delegate;
  std::unique_ptr<HostWindow> host;
};

// Window and host must agree on 200 x 100 pixels at scale 1, and the drawn menu must match pixel
// for pixel once the button has had its mouse up.
TEST_F(EditorWindowTest, TheWindowShowsWhatTheGraphicsDrew) {
  std::unique_ptr<EditorWindow> window = OpenShown();
  ASSERT_TRUE(window);
  EXPECT_EQ(host->Child(), window->WindowId());
  EXPECT_EQ(window->Size(), (PixelSize{200, 100}));
  EXPECT_EQ(host->SizeOf(window->WindowId()), std::make_pair(200, 100));
  EXPECT_TRUE(Pump(*window, [&] { return Mismatches(*window) == 0; }));
  // Our own menu, drawn in the window too.
  Click(*window, 20, 70, 1000);
  ASSERT_TRUE(Pump(*window, [&] { return delegate.menuButton->calls.back() == "up"; }));
  EXPECT_TRUE(Pump(*window, [&] { return Mismatches(*window) == 0; }));
}

TEST_F(EditorWindowTest, ClicksArriveInUnscaledPointsAtEveryScale) {
  std::unique_ptr<EditorWindow> window = OpenShown();
  ASSERT_TRUE(window);
  // At scale 1.5 the window becomes 300 x 150, and the pixel click (60, 45) must reach the control
  // as (40, 30), that is 60 / 1.5 and 45 / 1.5.
  window->Graphics()->Resize(200, 100, 1.5f);
  EXPECT_EQ(window->Size(), (PixelSize{300, 150}));
  ASSERT_TRUE(Pump(*window, [&] { return host->SizeOf(window->WindowId()) == std::make_pair(300, 150); }));
  Click(*window, 60, 45, 1000);
  ASSERT_TRUE(Pump(*window, [&] { return delegate.probe->calls.back() == "up"; }));
  EXPECT_FLOAT_EQ(delegate.probe->lastX, 40.f);
  EXPECT_FLOAT_EQ(delegate.probe->lastY, 30.f);
  EXPECT_TRUE(Pump(*window, [&] { return Mismatches(*window) == 0; }));
}

TEST_F(EditorWindowTest, TwoQuickPressesMakeADoubleClick) {
  std::unique_ptr<EditorWindow> window = OpenShown();
  ASSERT_TRUE(window);
  // The presses are 200 apart in time and 2 pixels apart, close enough to produce one down and one
  // double click rather than two downs.
  Click(*window, 20, 20, 1000);
  Click(*window, 22, 21, 1200);
  const auto count = [&](const char* call) {
    return std::count(delegate.probe->calls.begin(), delegate.probe->calls.end(), call);
  };
  ASSERT_TRUE(Pump(*window, [&] { return count("dblclick") == 1; }));
  EXPECT_EQ(count("down"), 1);
  Click(*window, 22, 21, 1400); // the press after a double click starts afresh
  ASSERT_TRUE(Pump(*window, [&] { return count("down") == 2; }));
}

TEST_F(EditorWindowTest, KeysReachTheTextField) {
  std::unique_ptr<EditorWindow> window = OpenShown();
  ASSERT_TRUE(window);
  const unsigned long id = window->WindowId();
  const auto fieldOpen = [&] { return window->Graphics()->GetControlInTextEntry() != nullptr; };
  Click(*window, 150, 25, 1000); // opens the field over the bound control
  ASSERT_TRUE(Pump(*window, fieldOpen));
  // Typing -4 and Return commits the edit, so the field holds parameter 0's normalized value of
  // -4.
  for (unsigned long keysym : {XK_minus, XK_4, XK_Return})
    host->Key(id, keysym);
  ASSERT_TRUE(Pump(*window, [&] { return !fieldOpen(); }));
  EXPECT_DOUBLE_EQ(delegate.field->GetValue(), delegate.GetParam(0)->ToNormalized(-4.0));

  Click(*window, 150, 25, 3000);
  ASSERT_TRUE(Pump(*window, fieldOpen));
  // Escape after 9 cancels the edit, so the value stays at the committed -4.
  host->Key(id, XK_9);
  host->Key(id, XK_Escape);
  ASSERT_TRUE(Pump(*window, [&] { return !fieldOpen(); }));
  EXPECT_DOUBLE_EQ(delegate.field->GetValue(), delegate.GetParam(0)->ToNormalized(-4.0));
}

TEST_F(EditorWindowTest, AMenuItemIsPickedByClickingIt) {
  std::unique_ptr<EditorWindow> window = OpenShown();
  ASSERT_TRUE(window);
  Click(*window, 20, 70, 1000);
  ASSERT_TRUE(Pump(*window, [&] { return window->Graphics()->GetControlInPopupMenu() != nullptr; }));
  // The menu opens at the press, moved up to fit in the window: its first row is at the top.
  const float top = WindowTestDelegate::kHeight - 4 * DrawnMenu::kItemHeight - DrawnMenu::kSeparatorHeight;
  // top is the window height less four item heights and one separator height, so a click half an
  // item below it lands on the first row and must report menu 0.
  Click(*window, 40, static_cast<int>(top + DrawnMenu::kItemHeight / 2), 2000);
  EXPECT_TRUE(Pump(*window, [&] { return delegate.menuButton->calls.back() == "menu 0"; }));
}

TEST_F(EditorWindowTest, ThePluginClosingItsEditorTakesTheWindowAway) {
  std::unique_ptr<EditorWindow> window = OpenShown();
  ASSERT_TRUE(window);
  // Closing from the plug-in side ends the window at once, without pumping. Only the X side needs
  // events handled before the host loses its child.
  delegate.CloseEditor();
  EXPECT_FALSE(window->IsOpen());
  EXPECT_EQ(window->Graphics(), nullptr);
  EXPECT_TRUE(PumpUntil(
      -1, [&] { window->HandleEvents(); }, [&] { return host->Child() == 0; }));
  // The delegate is left without graphics once the window object is gone.
  window.reset();
  EXPECT_EQ(delegate.Graphics(), nullptr);
}

TEST_F(EditorWindowTest, TheHostDestroyingItsWindowEndsTheEditor) {
  std::unique_ptr<EditorWindow> window = OpenShown();
  ASSERT_TRUE(window);
  // The host's destruction reaches the editor only through X events, so events are pumped until
  // the window reports closed.
  host->Destroy();
  EXPECT_TRUE(Pump(*window, [&] { return !window->IsOpen(); }));
  window.reset();
  EXPECT_EQ(delegate.Graphics(), nullptr);
}

TEST_F(EditorWindowTest, NothingOpensTwiceOrWithoutAParentOrAServer) {
  std::string error;
  // Opening with this parent must fail and set an error, and no graphics may be made.
  EXPECT_FALSE(EditorWindow::Open(delegate, 0x7fffff, error));
  EXPECT_EQ(delegate.made, 0); // the parent is checked before the editor opens
  EXPECT_FALSE(error.empty());

  std::unique_ptr<EditorWindow> first = Open();
  ASSERT_TRUE(first);
  // A second open while the first still lives is refused, and the first stays open.
  EXPECT_FALSE(EditorWindow::Open(delegate, host->Id(), error));
  EXPECT_EQ(error, "the editor is already open");
  EXPECT_TRUE(first->IsOpen());
  first.reset();

  // A factory that returns null is refused, and the pump confirms no child window is left under
  // the host.
  delegate.makeGraphicsFunc = [] { return nullptr; };
  EXPECT_FALSE(EditorWindow::Open(delegate, host->Id(), error));
  EXPECT_EQ(error, "the plug-in has no editor");
  EXPECT_TRUE(PumpUntil(
      -1, [] {}, [&] { return host->Child() == 0; })); // no window left behind

  // With DISPLAY pointing at ":65000" the connection fails, and Open reports it.
  setenv("DISPLAY", ":65000", 1);
  EXPECT_FALSE(EditorWindow::Open(delegate, host->Id(), error));
  EXPECT_EQ(error, "cannot connect to the X server");
}

TEST_F(EditorWindowTest, ALayoutThatThrowsLeavesNothingOpen) {
  // The exception's message becomes the error, and both the graphics and the child window are gone
  // afterwards.
  delegate.layoutFunc = [](IGraphics*) { throw std::runtime_error("layout failed"); };
  std::string error;
  EXPECT_FALSE(EditorWindow::Open(delegate, host->Id(), error));
  EXPECT_EQ(error, "layout failed");
  EXPECT_EQ(delegate.Graphics(), nullptr);
  EXPECT_TRUE(PumpUntil(
      -1, [] {}, [&] { return host->Child() == 0; }));
}

TEST_F(EditorWindowTest, TheSizeAndScaleOfTheLastCloseComeBack) {
  // Before any close the given size comes back. After closing at scale 0.75 it becomes 150 x 75,
  // and the next open returns at that size and scale.
  EXPECT_EQ(EditorWindow::ClosedSize(delegate, 200, 100), (PixelSize{200, 100}));
  std::unique_ptr<EditorWindow> window = Open();
  ASSERT_TRUE(window);
  window->Graphics()->Resize(200, 100, 0.75f);
  window.reset();
  EXPECT_EQ(EditorWindow::ClosedSize(delegate, 200, 100), (PixelSize{150, 75}));
  window = Open();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->Size(), (PixelSize{150, 75}));
  EXPECT_FLOAT_EQ(window->Graphics()->GetDrawScale(), 0.75f);
}

// A server of its own, since this test kills it.
TEST(EditorWindowServerTest, AServerThatGoesAwayEndsTheEditorQuietly) {
  // A server of its own, exported for this process, so killing it leaves the shared server
  // untouched.
  tes::test::PrivateXServer server;
  ORVANE_SKIP_WITHOUT_X_SERVER(server);
  server.Export();
  WindowTestDelegate delegate;
  HostWindow host;
  std::string error;
  std::unique_ptr<EditorWindow> window = EditorWindow::Open(delegate, host.Id(), error);
  ASSERT_TRUE(window) << error;
  window->Frame();
  // After the kill, events are handled and frames drawn until the window notices the lost
  // connection and closes, without anything escaping the pump.
  server.Kill();
  EXPECT_TRUE(PumpUntil(
      window->ConnectionFd(),
      [&] {
        window->HandleEvents();
        window->Frame();
      },
      [&] { return !window->IsOpen(); }));
  // Destroying the window leaves the delegate without graphics, even after a lost server.
  window.reset();
  EXPECT_EQ(delegate.Graphics(), nullptr);
}

} // namespace
} // namespace iplug::igraphics
