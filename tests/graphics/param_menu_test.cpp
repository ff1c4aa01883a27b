// The framework's context menu for a control bound to a parameter: a right click opens it instead of reaching
// the control, its items set the default or open the text entry as edits from the editor, and a host's own menu
// takes its place where the plug-in's host offers one.
#include "graphics_test_support.h"

#include "framework/graphics/offscreen_platform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace iplug::igraphics {
namespace {

using test::FakeDelegate;
using test::ProbeControl;

constexpr MouseModifiers kRight{false, true};

// A plug-in whose host may have a context menu of its own: it records what it is asked and keeps the pick,
// or picks at once, as a host whose menu runs its own loop does.
class HostMenuDelegate : public FakeDelegate {
public:
  bool PopupHostContextMenuForParam(int paramIdx, const std::vector<ParamMenuItem>& items, float x, float y,
                                    ParamMenuPick pick) override {
    ++asked;
    lastParam = paramIdx;
    lastItems = items;
    lastX = x;
    lastY = y;
    lastPick = std::move(pick);
    if (pickAtOnce != 0)
      lastPick(pickAtOnce);
    return hostHasMenu;
  }

  bool hostHasMenu = false;
  int pickAtOnce = 0; // 0: the pick comes later, if at all
  int asked = 0;
  int lastParam = -1;
  std::vector<ParamMenuItem> lastItems;
  float lastX = 0.f;
  float lastY = 0.f;
  ParamMenuPick lastPick;
};

// Where a pick comes from.
enum class Menu { kOurs, kHostLater, kHostAtOnce };

class ParamMenuTest : public ::testing::Test {
protected:
  ParamMenuTest() { g.SetPlatformServices(platform.Services()); }

  ProbeControl* Add(const Rect& r, int paramIdx) {
    return static_cast<ProbeControl*>(g.AttachControl(new ProbeControl(r, paramIdx)));
  }
  void RightClick(IGraphics& graphics, float x, float y) {
    graphics.OnMouseDown(x, y, kRight);
    graphics.OnMouseUp(x, y, kRight);
  }
  // A right click at (x, y) and the pick of the item tagged `tag` from the menu `menu` names.
  void Pick(Menu menu, float x, float y, int tag) {
    delegate.hostHasMenu = menu != Menu::kOurs;
    delegate.pickAtOnce = menu == Menu::kHostAtOnce ? tag : 0;
    if (menu == Menu::kOurs)
      platform.QueueMenuChoice(tag == IGraphics::kParamMenuReset ? 0 : 1);
    RightClick(g, x, y);
    if (menu == Menu::kHostLater)
      delegate.lastPick(tag);
  }
  // Whether the control saw anything but its attachment hooks.
  static bool SawMouse(const ProbeControl& control) { return control.calls.size() != 3; }

  HostMenuDelegate delegate;
  OffscreenPlatform platform;
  IGraphics g{&delegate, 200, 100, std::make_unique<RecordingTarget>()};
};

TEST_F(ParamMenuTest, ARightClickOnABoundControlOpensItsParameterMenuInstead) {
  ProbeControl* bound = Add(Rect{0.f, 0.f, 50.f, 50.f}, 1);
  ProbeControl* unbound = Add(Rect{100.f, 0.f, 150.f, 50.f}, kNoParameter);
  g.Resize(200, 100, 2.f);
  RightClick(g, 20.f, 30.f); // device pixels
  EXPECT_FALSE(SawMouse(*bound));
  // The host was asked first, in the view's pixels; it has no menu, so ours opened, in points.
  EXPECT_EQ(delegate.asked, 1);
  EXPECT_EQ(delegate.lastParam, 1);
  EXPECT_EQ(delegate.lastX, 20.f);
  EXPECT_EQ(delegate.lastY, 30.f);
  EXPECT_EQ(platform.MenusShown(), 1);
  EXPECT_EQ(platform.LastMenuTitle(), "gain");
  EXPECT_EQ(platform.LastMenuItems(), (std::vector<std::string>{"Reset to default", "Type a value..."}));
  EXPECT_EQ(platform.LastMenuX(), 10.f);
  EXPECT_EQ(platform.LastMenuY(), 15.f);
  EXPECT_TRUE(delegate.events.empty()); // dismissed: nothing changed
  EXPECT_EQ(g.GetControlInParamMenu(), nullptr);

  // A right double click is a right click too.
  g.OnMouseDblClick(20.f, 30.f, kRight);
  EXPECT_FALSE(SawMouse(*bound));
  EXPECT_EQ(platform.MenusShown(), 2);

  // An unbound control keeps its right clicks; left clicks with any modifier reach a bound one.
  RightClick(g, 220.f, 20.f);
  EXPECT_EQ(unbound->calls.back(), "up");
  EXPECT_EQ(platform.MenusShown(), 2);
  g.OnMouseDown(20.f, 30.f, MouseModifiers{true, false, true, true, true});
  EXPECT_EQ(bound->calls.back(), "down");
}

TEST_F(ParamMenuTest, TheHostsMenuGetsOurItemsAndOursStaysClosed) {
  Add(Rect{0.f, 0.f, 50.f, 50.f}, 1);
  delegate.hostHasMenu = true;
  RightClick(g, 20.f, 30.f);
  ASSERT_EQ(delegate.lastItems.size(), 2u);
  EXPECT_EQ(delegate.lastItems[0].text, "Reset to default");
  EXPECT_EQ(delegate.lastItems[0].tag, IGraphics::kParamMenuReset);
  EXPECT_EQ(delegate.lastItems[1].text, "Type a value...");
  EXPECT_EQ(delegate.lastItems[1].tag, IGraphics::kParamMenuType);
  EXPECT_EQ(platform.MenusShown(), 0);
  EXPECT_TRUE(delegate.events.empty());
}

TEST_F(ParamMenuTest, ResetSetsTheDefaultAsOneEditFromTheEditor) {
  for (const Menu menu : {Menu::kOurs, Menu::kHostLater, Menu::kHostAtOnce}) {
    SCOPED_TRACE(static_cast<int>(menu));
    g.RemoveAllControls();
    ProbeControl* c = Add(Rect{0.f, 0.f, 50.f, 50.f}, 0);
    c->SetValue(0.9);
    delegate.events.clear();
    Pick(menu, 10.f, 10.f, IGraphics::kParamMenuReset);
    EXPECT_DOUBLE_EQ(c->GetValue(), 0.5); // 0 dB of -20..20
    EXPECT_DOUBLE_EQ(delegate.GetParam(0)->Value(), 0.0);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"host begin 0", "host perform 0 0.500000",
                                                         "changeUI 0 source 3", "host end 0"}));
    EXPECT_FALSE(SawMouse(*c));
  }
}

TEST_F(ParamMenuTest, TypeOpensTheControlsTextEntryAndTheTypedValueIsOneEdit) {
  for (const Menu menu : {Menu::kOurs, Menu::kHostLater, Menu::kHostAtOnce}) {
    SCOPED_TRACE(static_cast<int>(menu));
    g.RemoveAllControls();
    ProbeControl* c = Add(Rect{0.f, 0.f, 50.f, 50.f}, 0);
    delegate.SendParameterValueFromUI(0, 0.625); // 5 dB
    c->SetValue(0.625);
    delegate.events.clear();
    Pick(menu, 10.f, 10.f, IGraphics::kParamMenuType);
    ASSERT_TRUE(platform.IsTextEntryOpen());
    EXPECT_EQ(g.GetControlInTextEntry(), c);
    EXPECT_EQ(platform.LastTextEntry().initialText, delegate.GetParam(0)->GetDisplayText(5.0, false, false));
    EXPECT_EQ(platform.LastTextEntry().bounds, c->GetTargetRECT());
    EXPECT_TRUE(delegate.events.empty());
    platform.Type("10");
    EXPECT_DOUBLE_EQ(c->GetValue(), 0.75);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"host begin 0", "host perform 0 0.750000",
                                                         "changeUI 0 source 3", "host end 0"}));
    EXPECT_FALSE(SawMouse(*c));
  }
}

TEST_F(ParamMenuTest, APickFromAMenuThatIsNoLongerTheLatestOrWhoseEditorClosedDoesNothing) {
  ProbeControl* first = Add(Rect{0.f, 0.f, 50.f, 50.f}, 0);
  Add(Rect{100.f, 0.f, 150.f, 50.f}, 1);
  first->SetValue(0.9);
  delegate.hostHasMenu = true;
  RightClick(g, 10.f, 10.f);
  const ParamMenuPick older = delegate.lastPick;
  RightClick(g, 110.f, 10.f);
  older(IGraphics::kParamMenuReset);
  EXPECT_DOUBLE_EQ(first->GetValue(), 0.9);
  EXPECT_TRUE(delegate.events.empty());
  delegate.lastPick(-1); // a pick of none of ours
  EXPECT_TRUE(delegate.events.empty());
  EXPECT_EQ(g.GetControlInParamMenu(), nullptr);

  auto closing = std::make_unique<IGraphics>(&delegate, 200, 100, std::make_unique<RecordingTarget>());
  closing->AttachControl(new ProbeControl(Rect{0.f, 0.f, 50.f, 50.f}, 0));
  RightClick(*closing, 10.f, 10.f);
  const ParamMenuPick late = delegate.lastPick;
  closing.reset();
  late(IGraphics::kParamMenuReset); // the host kept its menu longer than the editor lived
  EXPECT_TRUE(delegate.events.empty());
}

} // namespace
} // namespace iplug::igraphics
