/*
 * Checks the popup control and the custom-draw control. The popup shows a menu's chosen item in a
 * rounded pill and opens that menu through the platform's menu service on a mouse-down inside the
 * pill. The custom-draw control hands its drawing to a supplied function. Each popup test attaches
 * a fresh control through AttachPopup, whose selection function appends to the fixture's
 * selections. It then drives the control with clicks or mouse scripts, with the menu's answers
 * usually queued on the platform beforehand. Finally it reads back the shown text, the recorded
 * selections and the draw calls.
 */
#include "control_test_fixture.h"

#include "controls/custom_draw_control.h"
#include "controls/popup_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tes::control {
namespace {

using iplug::igraphics::HAlign;
using test::ControlTest;
using test::Describe;
using test::DistinctTheme;
using test::DrawOp;
using test::Mouse;
using test::MouseEvent;

// A pill 128 wide and 16 high, centred on (624, 400); most geometry expectations below are derived
// from it.
constexpr Rect kModelBounds{560, 392, 688, 408};

// Like the editor's model menu: two choosable items, a separator and a disabled item.
std::unique_ptr<PopupMenu> ModelMenu() {
  auto menu = std::make_unique<PopupMenu>("model");
  menu->AddItem("Halcyon");
  menu->AddItem("Second");
  menu->AddItem("", PopupMenu::kSeparator);
  menu->AddItem("more limiter models coming soon...", PopupMenu::kDisabled);
  return menu;
}

class PopupTest : public ControlTest {
protected:
  // Every popup made here gets a fresh menu from ModelMenu and records each index handed to its
  // selection function in selections, which a test that attaches more than once clears itself.
  PopupControl* AttachPopup(short initialIndex = 0) {
    return Attach<PopupControl>(
        kModelBounds, ModelMenu(), initialIndex, [this](int index) { selections.push_back(index); }, "model");
  }

  std::vector<int> selections;
};

TEST_F(PopupTest, Geometry) {
  PopupControl* popup = AttachPopup();
  EXPECT_EQ(popup->GetWidgetRect(), kModelBounds); // no square
  // The corner radius of 8 is half the pill's height; the hover gradient's centre (624, 400) and
  // radius 128 are the pill's centre and width.
  EXPECT_EQ(popup->GetCornerRadius(), 8.f);
  EXPECT_EQ(popup->GetHoverGradient().mX1, 624.f);
  EXPECT_EQ(popup->GetHoverGradient().mY1, 400.f);
  EXPECT_EQ(popup->GetHoverGradient().mRadius, 128.f);
  // "model" (50 x 18) 4 above the pill; the value box is the pill itself.
  EXPECT_EQ(popup->GetLabelRect(), (Rect{599, 370, 649, 388}));
  EXPECT_EQ(popup->GetValueRect(), kModelBounds);
  // The control's rectangle is the union of label and pill, but only the pill takes the mouse, so
  // a press on the label opens nothing (see the last mouse script).
  EXPECT_EQ(popup->GetRECT(), (Rect{560, 370, 688, 408}));
  EXPECT_EQ(popup->GetTargetRECT(), kModelBounds);
  // The arrow sits right-aligned in {568, 392, 680, 408}: one 10-wide glyph, 12 high, centred vertically.
  const auto texts = test::CallsOf(DrawOnly(*popup), DrawOp::DrawText);
  // Three texts in draw order: the arrow, the label, then the value.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, kPopupArrowGlyph);
  EXPECT_EQ(texts[0].font, "forkawesome");
  EXPECT_EQ(texts[0].bounds, (Rect{670, 394, 680, 406}));
  EXPECT_EQ(texts[2].text, "Halcyon"); // centred in the pill
  // The value box is 70 wide centred on x 624 (589 to 659) and 15 high centred on y 400 (392.5 to
  // 407.5).
  EXPECT_EQ(texts[2].bounds, (Rect{589, 392.5f, 659, 407.5f}));
}

TEST_F(PopupTest, ShowsTheInitialItem) {
  const struct {
    short index;
    const char* shown;
    int chosen;
  } cases[] = {{0, "Halcyon", 0}, {1, "Second", 1}, {2, "", 2}, {9, "", -1}, {-1, "", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    graphics.RemoveAllControls();
    PopupControl* popup = AttachPopup(c.index);
    EXPECT_EQ(popup->GetValueText(), c.shown);
    EXPECT_EQ(popup->GetMenu().GetChosenItemIdx(), c.chosen);
  }
}

TEST_F(PopupTest, ANullMenuIsRefused) {
  EXPECT_THROW(PopupControl(
                   kModelBounds, nullptr, 0, [](int) {}, "model"),
               std::invalid_argument);
}

// One row per script; the popup starts on item 1, so a script that selects nothing must leave
// "Second" shown.
struct MenuScript {
  const char* name;
  std::vector<int> choices; // queued answers of the menus, -1 dismisses
  std::vector<MouseEvent> script;
  int menusShown;
  std::vector<int> selections;
  const char* shown;
};

TEST_F(PopupTest, MouseScripts) {
  const MouseEvent down{Mouse::Down, 600, 400};
  const MouseEvent up{Mouse::Up, 600, 400};
  // In the double-click script only one menu opens, so the queued answer 1 is never used and only
  // 0 is selected; y 380 lies on the label above the pill, outside the mouse target.
  const MenuScript cases[] = {
      {"choose item 1", {1}, {down, up}, 1, {1}, "Second"},
      {"choose item 0 again", {0}, {down, up}, 1, {0}, "Halcyon"},
      {"dismiss", {-1}, {down, up}, 1, {}, "Second"},
      {"a separator is never handed back", {2}, {down, up}, 1, {}, "Second"},
      {"nor a disabled item", {3}, {down, up}, 1, {}, "Second"},
      {"nor an index outside the menu", {7}, {down, up}, 1, {}, "Second"},
      {"any button opens it", {0}, {{Mouse::Down, 600, 400, test::kRightButton}}, 1, {0}, "Halcyon"},
      {"a double click is not a second click", {0, 1}, {down, up, {Mouse::DblClick, 600, 400}, up}, 1, {0}, "Halcyon"},
      {"outside the pill: nothing", {0}, {{Mouse::Down, 600, 380}}, 0, {}, "Second"},
  };
  for (const MenuScript& c : cases) {
    SCOPED_TRACE(c.name);
    graphics.RemoveAllControls();
    selections.clear();
    // Resetting platform drops answers and counts left by the previous case, so its services must
    // be handed to graphics again.
    platform = {};
    graphics.SetPlatformServices(platform.Services());
    PopupControl* popup = AttachPopup(1);
    for (const int choice : c.choices)
      platform.QueueMenuChoice(choice);
    // Hovering first lets each case check that opening the menu clears the mouse-over state.
    Move(600, 400);
    ASSERT_TRUE(popup->GetMouseIsOver());
    Play(c.script);
    EXPECT_EQ(platform.MenusShown(), c.menusShown);
    EXPECT_EQ(selections, c.selections);
    EXPECT_EQ(popup->GetValueText(), c.shown);
    if (c.menusShown > 0) {
      EXPECT_FALSE(popup->GetMouseIsOver()); // the menu took the mouse
      EXPECT_EQ(platform.LastMenuTitle(), "model");
    }
  }
}

TEST_F(PopupTest, TheTextChangesBeforeTheSelectionFunctionRunsAndTheControlRedraws) {
  PopupControl* popup = nullptr;
  std::string seen;
  // popup is captured by reference and set by this very statement, so the function reads the
  // control only when a selection arrives, after the assignment.
  popup = Attach<PopupControl>(
      kModelBounds, ModelMenu(), 0, [&](int) { seen = popup->GetValueText(); }, "model");
  // Clearing the dirty flag first makes the later IsDirty check prove that the selection marked
  // the control for redraw.
  popup->ClearDirty();
  platform.QueueMenuChoice(1);
  Click(600, 400);
  EXPECT_EQ(seen, "Second");
  EXPECT_TRUE(popup->IsDirty());
}

TEST_F(PopupTest, ASelectionWithoutAValidIndexChangesNothing) {
  PopupControl* popup = AttachPopup(0);
  popup->SetMouseIsOver(true);
  PopupMenu stray("other");
  stray.AddItem("x");
  stray.SetChosenItemIdx(5); // out of range: nothing chosen
  // Neither call carries a valid chosen index, one through a foreign menu whose index 5 is past
  // its single item, one with no menu at all; neither reaches the selection function, yet the
  // mouse-over state set above ends cleared.
  popup->OnPopupMenuSelection(&stray, 0);
  popup->OnPopupMenuSelection(nullptr, 0);
  EXPECT_TRUE(selections.empty());
  EXPECT_EQ(popup->GetValueText(), "Halcyon");
  EXPECT_FALSE(popup->GetMouseIsOver());
}

TEST_F(PopupTest, MenuOpensAtTheMouseDownPoint) {
  struct RecordingMenus : iplug::igraphics::MenuPresenter {
    float x = 0.f, y = 0.f;
    // Records where the menu was asked to open and answers at once with -1, a dismissal, so the
    // click completes before Click returns.
    void ShowMenu(const PopupMenu&, float atX, float atY, iplug::igraphics::MenuDone done) override {
      x = atX;
      y = atY;
      done(-1);
    }
    void CloseMenu() override {}
  } menus;
  auto services = platform.Services();
  services.menus = &menus;
  graphics.SetPlatformServices(services);
  AttachPopup();
  // A fractional point shows the coordinates reach the presenter unchanged.
  Click(571.5f, 403.f);
  EXPECT_EQ(menus.x, 571.5f);
  EXPECT_EQ(menus.y, 403.f);
}

struct PopupLook {
  const char* name;
  bool hover;
  std::vector<std::string> calls;
};

TEST_F(PopupTest, DrawStatesAndThemeChange) {
  // Two distinct themes check that the draw calls follow the colours set with SetThemeColors;
  // Describe renders each call against the theme in use.
  for (const ThemeColors& theme : {DistinctTheme(0), DistinctTheme(1)}) {
    // Hovering only adds the radial gradient fill, drawn before the outline; the arrow, label and
    // value follow in the same order in both states.
    const PopupLook cases[] = {
        {"idle",
         false,
         {"PathStroke solid 1 w1", "DrawText '\xEF\x84\x87' 1", "DrawText 'model' 13", "DrawText 'Halcyon' 13"}},
        {"hovered",
         true,
         {"PathFill radial 9>0", "PathStroke solid 1 w1", "DrawText '\xEF\x84\x87' 1", "DrawText 'model' 13",
          "DrawText 'Halcyon' 13"}},
    };
    for (const PopupLook& c : cases) {
      SCOPED_TRACE(c.name);
      graphics.RemoveAllControls();
      PopupControl* popup = AttachPopup();
      popup->SetThemeColors(theme);
      popup->SetMouseIsOver(c.hover);
      EXPECT_EQ(Describe(DrawOnly(*popup), theme), c.calls);
      EXPECT_EQ(popup->GetArrowStyle().mAlign, HAlign::Far);
      EXPECT_EQ(popup->GetArrowStyle().mSize, 12.f);
    }
  }
}

TEST(CustomDrawControl, DrawsExactlyWhatItsFunctionDraws) {
  test::ControlHarness h;
  ControlStyle style = test::EditorStyle(); // shows a label, which the control must not draw
  CustomDrawControl* seenControl = nullptr;
  auto* custom = h.Attach<CustomDrawControl>(
      Rect{0, 0, 1040, 48},
      [&](CustomDrawControl* control, IGraphics& g) {
        seenControl = control;
        g.FillRect(control->PaletteColor(PaletteRole::kAccent), control->GetRECT(), control->GetBlend());
      },
      style);
  // The editor style would show a label, yet the only call must be the function's fill, with the
  // accent colour of the default theme since no theme was set.
  const auto calls = h.DrawOnly(*custom);
  EXPECT_EQ(seenControl, custom);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].op, DrawOp::FillRect);
  EXPECT_EQ(calls[0].bounds, (Rect{0, 0, 1040, 48}));
  EXPECT_EQ(calls[0].color, kDefaultTheme[PaletteRole::kAccent]);
  // An empty draw function is accepted and draws nothing.
  auto* empty = h.Attach<CustomDrawControl>(Rect{0, 0, 10, 10}, CustomDrawControl::DrawFunction{}, style);
  EXPECT_TRUE(h.DrawOnly(*empty).empty());
}

} // namespace
} // namespace tes::control
