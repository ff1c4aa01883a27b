// Our own popup menu and text field in the window, and where the window's input goes, without a server:
// the graphics context draws off-screen.

#include "framework/graphics/x11/window_overlays.h"

#include "framework/graphics/igraphics.h"
#include "framework/graphics/raster/image_target.h"
#include "framework/plug/iparam.h"
#include "tests/editor/window_test_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace iplug::igraphics {
namespace {

using tes::test::FieldControl;
using tes::test::MenuButton;
using test::FakeDelegate;
using test::ProbeControl;

// The fixture routes the graphics' menus, text entry and overlay drawing to one WindowOverlays,
// then lays out a menu button in the top left, a probe across the bottom band from y 150 to 200,
// and a field bound to parameter 0 in the top right.
class OverlaysTest : public ::testing::Test {
protected:
  OverlaysTest() {
    PlatformServices services;
    services.menus = &overlays.Menu();
    services.textEntry = &overlays.TextEntry();
    services.overlay = &overlays;
    g.SetPlatformServices(services);
    g.AttachBackgroundPanel(Pattern(kColorWhite));
    button = static_cast<MenuButton*>(g.AttachControl(new MenuButton(Rect{10.f, 10.f, 50.f, 30.f})));
    below = static_cast<ProbeControl*>(g.AttachControl(new ProbeControl(Rect{0.f, 150.f, 300.f, 200.f})));
    field = static_cast<FieldControl*>(g.AttachControl(new FieldControl(Rect{200.f, 10.f, 260.f, 30.f}, 0)));
  }
  OverlaysTest(const OverlaysTest&) = delete;
  OverlaysTest& operator=(const OverlaysTest&) = delete;
  // The services go before the graphics that uses them.
  ~OverlaysTest() override { g.SetPlatformServices({}); }

  // A click in unscaled points, sent as device pixels.
  void Click(float x, float y) {
    // The overlays take device pixels, so a point is scaled first. At draw scale 1.5 a click at
    // (20, 20) arrives as (30, 30).
    const float s = g.GetDrawScale();
    overlays.MouseDown(x * s, y * s, left);
    overlays.MouseUp(x * s, y * s, left);
  }
  void Press(KeyCommand command, std::string text = {}) { overlays.Key(KeyInput{command, std::move(text)}); }
  Rect Item(int index) { return overlays.Menu().ItemRect(index); }

  FakeDelegate delegate;
  IGraphics g{&delegate, 300, 200};
  // Members are built in declaration order, so the overlays get a fully built graphics. They are
  // destroyed before it, and only after the destructor body has detached them as services.
  WindowOverlays overlays{g};
  MenuButton* button = nullptr;
  ProbeControl* below = nullptr;
  FieldControl* field = nullptr;
  // Only the first modifier is set, which these tests use as the left button being held.
  const MouseModifiers left{true};
};

// The button opens its menu at the press point, so the menu's top-left corner is the click at (20,
// 20). The probe's three calls all come from being attached (init, resize, rescale, as the next
// test's log shows), so no click through the menu reached it.
TEST_F(OverlaysTest, AClickOnAnItemPicksItAndThePressThatOpenedTheMenuEndsAtTheButton) {
  Click(20.f, 20.f);
  EXPECT_EQ(button->calls.back(), "up"); // the opening release, the menu still open
  ASSERT_TRUE(overlays.Menu().IsOpen());
  // The press that opened the menu does not leave the button holding the mouse capture.
  EXPECT_EQ(g.GetCapturedControl(), nullptr);
  EXPECT_FLOAT_EQ(overlays.Menu().Bounds().L, 20.f);
  EXPECT_FLOAT_EQ(overlays.Menu().Bounds().T, 20.f);

  for (int unchoosable : {1, 2}) // separator and disabled item
    Click(Item(unchoosable).MW(), Item(unchoosable).MH());
  EXPECT_TRUE(overlays.Menu().IsOpen());
  // Item 3 is the first choosable entry after the separator at 1 and the disabled entry at 2.
  Click(Item(3).MW(), Item(3).MH());
  EXPECT_FALSE(overlays.Menu().IsOpen());
  EXPECT_EQ(button->calls.back(), "menu 3");
  EXPECT_EQ(below->calls.size(), 3u); // the menu took every click over it
}

// The same press-and-drag at draw scale 1.5. Item rects are in points, so each one is scaled to
// device pixels before it is sent.
TEST_F(OverlaysTest, ADragFromTheOpeningPressPicksWhereItIsReleased) {
  const float s = 1.5f;
  g.Resize(300, 200, s);
  overlays.MouseDown(20.f * s, 20.f * s, left);
  const Rect fourth = Item(4);
  // Moving with the button held highlights whatever item lies under the pointer.
  overlays.MouseMove(fourth.MW() * s, fourth.MH() * s, left);
  EXPECT_EQ(overlays.Menu().Highlighted(), 4);
  overlays.MouseUp(fourth.MW() * s, fourth.MH() * s, left);
  // The release first ends the press at the button as "up", and only then reports the choice made
  // where it landed.
  EXPECT_EQ(button->calls,
            (std::vector<std::string>{"init with graphics", "resize", "rescale", "down", "up", "menu 4"}));
}

// A press outside the open menu only closes it; the probe's count stays at the three attach calls.
// Escape closes the menu in the same way.
TEST_F(OverlaysTest, APressOutsideOrEscapeDismissesAndThePressGoesNoFurther) {
  Click(20.f, 20.f);
  Click(100.f, 170.f); // over the control below
  EXPECT_EQ(button->calls.back(), "menu dismissed");
  EXPECT_EQ(below->calls.size(), 3u);
  Click(20.f, 20.f);
  Press(KeyCommand::kCancel);
  EXPECT_EQ(button->calls.back(), "menu dismissed");
  Click(100.f, 170.f); // with no menu open the press reaches the control
  EXPECT_EQ(below->calls.back(), "up");
}

// Items are 0 first, 1 separator, 2 disabled, 3 fourth and 4 fifth. Down from nothing goes to 0,
// and a second Down skips to 3. Up from nothing goes to 4, the last item. Four Downs go 0, 3, 4,
// 4, stopping at the end without wrapping. Down, Down, Up returns from 3 to 0.
TEST_F(OverlaysTest, ArrowKeysSkipWhatCannotBeChosenAndEnterPicks) {
  const struct {
    std::vector<KeyCommand> keys;
    const char* picked;
  } cases[] = {
      {{KeyCommand::kDown, KeyCommand::kCommit}, "menu 0"},
      {{KeyCommand::kDown, KeyCommand::kDown, KeyCommand::kCommit}, "menu 3"},
      {{KeyCommand::kUp, KeyCommand::kCommit}, "menu 4"},
      {{KeyCommand::kDown, KeyCommand::kDown, KeyCommand::kDown, KeyCommand::kDown, KeyCommand::kCommit}, "menu 4"},
      {{KeyCommand::kDown, KeyCommand::kDown, KeyCommand::kUp, KeyCommand::kCommit}, "menu 0"},
  };
  // Every case picks and closes the menu, so each one opens it afresh with a click.
  for (const auto& c : cases) {
    Click(20.f, 20.f);
    for (KeyCommand key : c.keys)
      Press(key);
    EXPECT_EQ(button->calls.back(), c.picked);
    EXPECT_FALSE(overlays.Menu().IsOpen());
  }
  Click(20.f, 20.f);
  Press(KeyCommand::kCommit); // nothing highlighted yet: nothing picked
  EXPECT_TRUE(overlays.Menu().IsOpen());
}

// A press at (295, 195) would put the menu's top-left corner almost at the window's bottom-right,
// so the menu must be shifted to lie wholly inside the 300 by 200 window.
TEST_F(OverlaysTest, TheMenuStaysInsideTheWindow) {
  const Rect corner{260.f, 180.f, 300.f, 200.f};
  g.AttachControl(new MenuButton(corner));
  Click(295.f, 195.f);
  const Rect bounds = overlays.Menu().Bounds();
  EXPECT_LE(bounds.R, 300.f);
  EXPECT_LE(bounds.B, 200.f);
  EXPECT_GE(bounds.L, 0.f);
  EXPECT_GE(bounds.T, 0.f);
  // Five entries, four items at item height plus one separator.
  EXPECT_FLOAT_EQ(bounds.H(), 4 * DrawnMenu::kItemHeight + DrawnMenu::kSeparatorHeight);
}

// Frame reports whether it drew. The background is sampled at (150, 100), a point no control
// covers, before the menu opens at the zero-size anchor (100, 60).
TEST_F(OverlaysTest, TheMenuIsPaintedOverTheControlsUntilItCloses) {
  auto& image = dynamic_cast<ImageTarget&>(g.GetTarget());
  g.Frame();
  const Color background = image.PixelAt(150, 100);
  g.CreatePopupMenu(*button, button->menu, Rect{100.f, 60.f, 100.f, 60.f});
  const Rect first = Item(0);
  const Rect fourth = Item(3);
  // A move with no button held still highlights the item under the pointer. At scale 1, points and
  // device pixels are the same.
  overlays.MouseMove(first.MW(), first.MH(), {});
  EXPECT_TRUE(g.Frame());
  // Pixels 3 in from the left edge at mid-height are compared, so the highlighted first item must
  // differ both from the bare background and from the plain fourth item.
  const Color highlighted = image.PixelAt(static_cast<int>(first.L) + 3, static_cast<int>(first.MH()));
  const Color plain = image.PixelAt(static_cast<int>(fourth.L) + 3, static_cast<int>(fourth.MH()));
  EXPECT_NE(highlighted, background);
  EXPECT_NE(highlighted, plain);
  Press(KeyCommand::kCancel);
  EXPECT_TRUE(g.Frame()); // closing is a change too
  EXPECT_EQ(image.PixelAt(static_cast<int>(first.L) + 3, static_cast<int>(first.MH())), background);
  // Nothing has changed since the last frame, so nothing is drawn.
  EXPECT_FALSE(g.Frame());
}

// The field opens holding "1.5", all selected. Traced: "-" replaces it, giving "-", then "-7",
// then "-7x". Backspace gives "-7". Home puts the caret at 0 and Delete gives "7". Typing "6"
// gives "67" with the caret at 1, Left moves it to 0, and "1" gives "167".
TEST_F(OverlaysTest, TheTextFieldTakesKeysAndEnterCommitsTheValue) {
  const IParam& gain = *delegate.GetParam(0);
  Click(230.f, 20.f);
  ASSERT_TRUE(overlays.TextEntry().IsOpen());
  EXPECT_EQ(overlays.TextEntry().Text(), "1.5");
  EXPECT_TRUE(overlays.TextEntry().AllSelected());
  for (const char* typed : {"-", "7", "x"})
    Press(KeyCommand::kText, typed); // the first replaces the selected text
  Press(KeyCommand::kBackspace);
  Press(KeyCommand::kHome);
  Press(KeyCommand::kDelete);
  Press(KeyCommand::kText, "6");
  Press(KeyCommand::kLeft);
  Press(KeyCommand::kText, "1");
  EXPECT_EQ(overlays.TextEntry().Text(), "167");
  // While the field is open the wheel does not reach the control under it.
  overlays.MouseWheel(230.f, 20.f, {}, 120.f); // nothing while the field is open
  EXPECT_NE(field->calls.back(), "wheel");
  Press(KeyCommand::kCommit);
  EXPECT_FALSE(overlays.TextEntry().IsOpen());
  EXPECT_DOUBLE_EQ(field->GetValue(), gain.ToNormalized(20.0)); // 167 held to the range
}

// Escape throws away the typed "3" and keeps the old value. A press outside commits the "3" and
// then goes on to the control under it.
TEST_F(OverlaysTest, EscapeCancelsAndAPressOutsideCommitsAndGoesOn) {
  const double before = field->GetValue();
  Click(230.f, 20.f);
  Press(KeyCommand::kText, "3");
  Press(KeyCommand::kCancel);
  EXPECT_FALSE(overlays.TextEntry().IsOpen());
  EXPECT_DOUBLE_EQ(field->GetValue(), before);

  Click(230.f, 20.f);
  Press(KeyCommand::kText, "3");
  Click(100.f, 170.f);
  EXPECT_FALSE(overlays.TextEntry().IsOpen());
  EXPECT_DOUBLE_EQ(field->GetValue(), delegate.GetParam(0)->ToNormalized(3.0));
  EXPECT_EQ(below->calls.back(), "up");
}

TEST_F(OverlaysTest, APressInsideTheFieldMovesTheCaret) {
  Click(230.f, 20.f);
  const Rect bounds = overlays.TextEntry().Bounds();
  // Pressing near the left edge clears the all-selected state and puts the caret before the first
  // character.
  overlays.MouseDown(bounds.L + 1.f, bounds.MH(), left); // device pixels = points at scale 1
  overlays.MouseUp(bounds.L + 1.f, bounds.MH(), left);
  EXPECT_FALSE(overlays.TextEntry().AllSelected());
  EXPECT_EQ(overlays.TextEntry().Caret(), 0u); // centred text: its start lies right of the field's edge
  // A press alone moves the caret; pressing near the right edge puts it after the third character
  // of "1.5". A press inside the field does not close it.
  overlays.MouseDown(bounds.R - 1.f, bounds.MH(), left);
  EXPECT_EQ(overlays.TextEntry().Caret(), 3u);
  EXPECT_TRUE(overlays.TextEntry().IsOpen());
}

// A control of the test editor whose menu and text reports also go to a log that outlives it.
template <typename Control>
class Reporting : public Control {
public:
  // The log comes first, and every remaining argument goes to the wrapped control's own
  // constructor.
  template <typename... Args>
  explicit Reporting(std::vector<std::string>* log, Args&&... args) : Control(std::forward<Args>(args)...), log(log) {}
  void OnPopupMenuSelection(PopupMenu* menu, int valIdx) override {
    log->push_back("menu");
    Control::OnPopupMenuSelection(menu, valIdx);
  }
  void OnTextEntryCompletion(const char* text, int valIdx) override {
    log->push_back(std::string("text ") + text);
    Control::OnTextEntryCompletion(text, valIdx);
  }

private:
  // Not owned; it points into the test's own vector, which must outlive this control.
  std::vector<std::string>* log;
};

// Removing every control while an overlay is open must destroy the control, close its overlay and
// send nothing back to it or onward.
TEST_F(OverlaysTest, ClosingTheEditorClosesTheOverlaysWithoutReports) {
  std::vector<std::string> reports;
  int destroyed = 0;
  // This clears the fixture's controls so that only the reporting control answers at these points.
  // The fixture's button, below and field pointers are not used again in this test.
  g.RemoveAllControls();
  auto* menuButton = new Reporting<MenuButton>(&reports, Rect{10.f, 10.f, 50.f, 30.f});
  menuButton->destroyed = &destroyed;
  g.AttachControl(menuButton);
  Click(20.f, 20.f);
  ASSERT_TRUE(overlays.Menu().IsOpen());
  g.RemoveAllControls();
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(overlays.Menu().IsOpen());

  auto* typedInto = new Reporting<FieldControl>(&reports, Rect{200.f, 10.f, 260.f, 30.f}, 0);
  typedInto->destroyed = &destroyed;
  g.AttachControl(typedInto);
  Click(230.f, 20.f);
  ASSERT_TRUE(overlays.TextEntry().IsOpen());
  Press(KeyCommand::kText, "3");
  // The snapshot is taken after typing and before removal, so any value passed on while closing
  // would show up as an extra event.
  const std::vector<std::string> told = delegate.events;
  g.RemoveAllControls();
  EXPECT_EQ(destroyed, 2);
  EXPECT_FALSE(overlays.TextEntry().IsOpen());
  Press(KeyCommand::kCommit); // nothing left to commit
  Click(20.f, 20.f);          // nor a button to open a menu

  EXPECT_FALSE(overlays.Menu().IsOpen());
  EXPECT_FALSE(overlays.TextEntry().IsOpen());
  EXPECT_EQ(reports, std::vector<std::string>{}); // neither closed control heard of its overlay's end
  EXPECT_EQ(delegate.events, told);               // and the typed value reached neither plug-in nor host
}

} // namespace
} // namespace iplug::igraphics
