/*
 * Checks how an IGraphics routes control edits, mouse gestures, host changes, text entry, popup
 * menus, queued UI tasks and URL opening. A FakeDelegate logs each host and plug-in notification
 * as a string, and an OffscreenPlatform records text fields, menus and URLs and lets tests script
 * their answers. Each test attaches ProbeControls through the fixture, drives them directly or
 * through g's mouse calls, then compares the log in order. Parameter changes reach the plug-in
 * side only when DeliverParamChanges runs, so the host calls and the delivered change are checked
 * apart.
 */
#include "graphics_test_support.h"

#include "framework/graphics/graphics_hooks.h"
#include "framework/graphics/offscreen_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace iplug::igraphics {
namespace {

using test::FakeDelegate;
using test::ProbeControl;

// Members are built in declaration order, so delegate and platform exist before g takes the
// delegate's address, and g is destroyed before either.
class TriggerPathTest : public ::testing::Test {
protected:
  // Without these services OpenURL returns false, as the last test shows. Every test relies on
  // SetUp running before its body.
  void SetUp() override { g.SetPlatformServices(platform.Services()); }

  // AttachControl hands back the base pointer, and the cast back is valid because the object was
  // made as a ProbeControl here. The action runs when SetDirty(true) triggers the control.
  ProbeControl* Add(const Rect& r, int paramIdx, IActionFunction action = nullptr) {
    return static_cast<ProbeControl*>(g.AttachControl(new ProbeControl(r, paramIdx, std::move(action))));
  }

  FakeDelegate delegate;
  OffscreenPlatform platform;
  IGraphics g{&delegate, 200, 100, std::make_unique<RecordingTarget>()};
  // Sets only the first flag, used here as a plain left click. The right-click test sets only the
  // second.
  const MouseModifiers left{true};
};

TEST_F(TriggerPathTest, SetDirtyWithTriggerClampsTellsHostAndPluginThenRunsTheAction) {
  std::vector<std::string>& events = delegate.events;
  ProbeControl* c = Add(Rect{0.f, 0.f, 50.f, 50.f}, 1,
                        [&](IControl* self) { events.push_back("action " + std::to_string(self->GetValue())); });
  // 1.7 lies outside the normalized 0..1 range. SetDirty(true) clamps it to 1.0, which parameter 1
  // maps to 20.0.
  c->SetValue(1.7);
  c->SetDirty(true);
  EXPECT_EQ(c->GetValue(), 1.0);
  EXPECT_DOUBLE_EQ(delegate.GetParam(1)->Value(), 20.0);
  // The action runs only after the host's end.
  EXPECT_EQ(events, (std::vector<std::string>{"host begin 1", "host perform 1 1.000000", "changeUI 1 source 3",
                                              "host end 1", "action 1.000000"}));
  events.clear();
  delegate.DeliverParamChanges(); // the plug-in's DSP hears of it at the next block
  EXPECT_EQ(events, (std::vector<std::string>{"change 1 source 3"}));
  events.clear();
  // With false there is no host or plug-in event and no action.
  c->SetDirty(false);
  EXPECT_TRUE(events.empty());
}

TEST_F(TriggerPathTest, UnboundControlsOnlyRunTheirAction) {
  int actions = 0;
  ProbeControl* c = Add(Rect{0.f, 0.f, 50.f, 50.f}, kNoParameter, [&](IControl*) { ++actions; });
  // -2.0 clamps to 0.0. With kNoParameter nothing reaches the delegate, yet the action still runs
  // once.
  c->SetValue(-2.0);
  c->SetDirty(true);
  EXPECT_EQ(c->GetValue(), 0.0);
  EXPECT_EQ(actions, 1);
  EXPECT_TRUE(delegate.events.empty());
  // A parameter index the plug-in does not have is ignored safely.
  ProbeControl* stray = Add(Rect{60.f, 0.f, 70.f, 10.f}, 9);
  stray->SetDirty(true);
  EXPECT_TRUE(delegate.events.empty());
}

// Changes its value on drag, as a knob does.
class DragKnob : public ProbeControl {
public:
  using ProbeControl::ProbeControl;
  // Moving up gives a negative dY and raises the value by 0.1 for each 10 pixels.
  void OnMouseDrag(float, float, float, float dY, const MouseModifiers&) override {
    SetValue(GetValue() - dY / 100.0);
    SetDirty(true);
  }
};

TEST_F(TriggerPathTest, AMouseGestureWrapsEveryEditInOneBeginAndEnd) {
  auto* knob = static_cast<DragKnob*>(g.AttachControl(new DragKnob(Rect{0.f, 0.f, 50.f, 50.f}, 0)));
  knob->SetValue(0.5);
  // Down at y 40, then moves to 30 and 20 give dY -10 twice, so 0.5 becomes 0.6, then 0.7. The one
  // begin comes with the first edit and the end with mouse up.
  g.OnMouseDown(10.f, 40.f, left);
  g.OnMouseMove(10.f, 30.f, left);
  g.OnMouseMove(10.f, 20.f, left);
  g.OnMouseUp(10.f, 20.f, left);
  EXPECT_EQ(delegate.events,
            (std::vector<std::string>{"host begin 0", "host perform 0 0.600000", "changeUI 0 source 3",
                                      "host perform 0 0.700000", "changeUI 0 source 3", "host end 0"}));
  // Both edits came before the next block: the DSP gets the last value, once.
  delegate.events.clear();
  delegate.DeliverParamChanges();
  EXPECT_EQ(delegate.events, (std::vector<std::string>{"change 0 source 3"}));
  // The delivered value is the parameter's current one, so 0.7 and not 0.6.
  EXPECT_DOUBLE_EQ(delegate.DeliveredParamValue(0), delegate.GetParam(0)->Value());
  EXPECT_EQ(knob->calls.back(), "up");
}

TEST_F(TriggerPathTest, RightClickOnABoundControlNeverReachesIt) {
  ProbeControl* bound = Add(Rect{0.f, 0.f, 50.f, 50.f}, 0);
  ProbeControl* unbound = Add(Rect{100.f, 0.f, 150.f, 50.f}, kNoParameter);
  const MouseModifiers right{false, true};
  g.OnMouseDown(10.f, 10.f, right);
  g.OnMouseUp(10.f, 10.f, right);
  EXPECT_EQ(bound->calls.size(), 3u); // attachment hooks only
  EXPECT_TRUE(delegate.events.empty());
  // The same right click does reach an unbound control.
  g.OnMouseDown(110.f, 10.f, right);
  EXPECT_EQ(unbound->calls.back(), "down");
  g.OnMouseUp(110.f, 10.f, right);
  // Left clicks with modifiers do reach a bound control.
  g.OnMouseDown(10.f, 10.f, MouseModifiers{true, false, true, true, true});
  EXPECT_EQ(bound->calls.back(), "down");
}

TEST_F(TriggerPathTest, HostChangesReachBoundControlsExceptTheOneHeld) {
  ProbeControl* held = Add(Rect{0.f, 0.f, 50.f, 50.f}, 0);
  ProbeControl* shown = Add(Rect{100.f, 0.f, 150.f, 50.f}, 0);
  ProbeControl* other = Add(Rect{100.f, 60.f, 150.f, 90.f}, 1);
  g.OnMouseDown(10.f, 10.f, left);
  const GraphicsHooks hooks = MakeGraphicsHooks();
  // Controls bound to parameter 0 follow 0.25 unless the mouse holds them. Parameter 1's control
  // is left alone.
  hooks.setControlsFromParam(&g, 0, 0.25);
  EXPECT_EQ(held->GetValue(), 0.0);
  EXPECT_EQ(shown->GetValue(), 0.25);
  EXPECT_EQ(other->GetValue(), 0.0);
}

TEST_F(TriggerPathTest, DoubleClickResetsABoundControlToItsDefault) {
  ProbeControl* c = Add(Rect{0.f, 0.f, 50.f, 50.f}, 0);
  c->SetValue(0.9);
  // The qualified call runs the base IControl handler, bypassing any ProbeControl override.
  c->IControl::OnMouseDblClick(1.f, 1.f, left);
  EXPECT_DOUBLE_EQ(c->GetValue(), 0.5); // default 0 dB of -20..20
  EXPECT_EQ(delegate.events.front(), "host begin 0");
  EXPECT_EQ(delegate.events.back(), "host end 0");
}

TEST_F(TriggerPathTest, TextEntryOnABoundControlSetsTheConvertedValueOnlyWhenItChanges) {
  ProbeControl* c = Add(Rect{0.f, 0.f, 50.f, 50.f}, 0);
  c->SetValue(0.5);
  g.CreateTextEntry(*c, TextStyle(12.f, kColorBlack), Rect{0.f, 40.f, 50.f, 50.f}, "0.0", 0);
  EXPECT_EQ(g.GetControlInTextEntry(), c);
  EXPECT_EQ(platform.LastTextEntry().initialText, "0.0");
  EXPECT_EQ(platform.LastTextEntry().style.mTextEntryBGColor, kColorWhite);
  // Typing commits and closes the entry. On -20..20, 10 dB is (10 + 20) / 40 = 0.75 normalized.
  platform.Type("10 dB");
  EXPECT_EQ(g.GetControlInTextEntry(), nullptr);
  EXPECT_DOUBLE_EQ(c->GetValue(), 0.75);
  EXPECT_EQ(delegate.events.size(), 4u); // begin, perform, changeUI, end
  delegate.events.clear();

  // "10" converts to the value already set and "loud" does not convert, so neither makes host
  // events. Nor does the cancel below.
  for (const char* unchangedOrInvalid : {"10", "loud"}) {
    g.CreateTextEntry(*c, TextStyle(), Rect{}, "", 0);
    platform.Type(unchangedOrInvalid);
  }
  g.CreateTextEntry(*c, TextStyle(), Rect{}, "", 0);
  platform.Cancel();
  EXPECT_TRUE(delegate.events.empty());
  // A bound control's own completion never gets the typed text.
  EXPECT_EQ(std::count(c->calls.begin(), c->calls.end(), std::string("text 10 0")), 0);
}

TEST_F(TriggerPathTest, TextEntryOnAnUnboundControlCallsItsCompletion) {
  ProbeControl* c = Add(Rect{0.f, 0.f, 50.f, 50.f}, kNoParameter);
  g.CreateTextEntry(*c, TextStyle(), Rect{}, "abc", 3);
  // For an unbound control, the typed text and the index 3 go to its completion.
  platform.Type("typed");
  EXPECT_EQ(c->calls.back(), "text typed 3");
  g.CreateTextEntry(*c, TextStyle(), Rect{}, "abc", 3);
  // A cancel calls no completion, so the last call is still the earlier one.
  platform.Cancel();
  EXPECT_EQ(c->calls.back(), "text typed 3");
}

TEST_F(TriggerPathTest, PopupMenusNeverReportSeparatorsOrDisabledItems) {
  ProbeControl* c = Add(Rect{0.f, 0.f, 50.f, 50.f}, kNoParameter);
  PopupMenu menu("Theme");
  menu.AddItem("Dark");
  menu.AddItem("", PopupMenu::kSeparator);
  menu.AddItem("Light", PopupMenu::kDisabled);
  menu.AddItem("Blue");
  const struct {
    int pick;
    const char* reported;
  } cases[] = {{0, "menu 0"}, {1, "menu dismissed"},  {2, "menu dismissed"},
               {3, "menu 3"}, {-1, "menu dismissed"}, {17, "menu dismissed"}};
  // 0 and 3 are plain items, 1 the separator, 2 disabled, and -1 and 17 lie outside the four
  // items. Only the choosable indexes are reported.
  for (const auto& k : cases) {
    platform.QueueMenuChoice(k.pick);
    g.CreatePopupMenu(*c, menu, Rect{5.f, 5.f, 5.f, 5.f}, 0);
    EXPECT_EQ(c->calls.back(), k.reported) << k.pick;
  }
  g.CreatePopupMenu(*c, menu, Rect{}, 0); // nothing queued: dismissed
  EXPECT_EQ(c->calls.back(), "menu dismissed");
  EXPECT_EQ(platform.LastMenuTitle(), "Theme");
}

TEST_F(TriggerPathTest, FrameRunsTheDelegatesQueuedUiTasksFirst) {
  delegate.makeGraphicsFunc = [] { return new IGraphics(nullptr, 10, 10, std::make_unique<RecordingTarget>()); };
  IGraphics* open = delegate.OpenEditor(MakeGraphicsHooks());
  ASSERT_NE(open, nullptr);
  int ran = 0;
  // The task is queued from another thread and joined before the check, and it does not run when
  // it is queued.
  std::thread([&] { delegate.RunOnUIThread([&](IGraphics&) { ++ran; }); }).join();
  EXPECT_EQ(ran, 0);
  // One frame of the fixture's g runs the queued task once.
  g.Frame();
  EXPECT_EQ(ran, 1);
  delegate.CloseEditor(); // frees the graphics through the hooks
}

TEST(OpenUrl, GoesToTheUrlOpener) {
  OffscreenPlatform platform;
  IGraphics g(nullptr, 10, 10);
  EXPECT_FALSE(g.OpenURL("https://example.org")); // no opener
  g.SetPlatformServices(platform.Services());
  EXPECT_TRUE(g.OpenURL("https://example.org/manual", nullptr, nullptr, nullptr));
  // An empty address is refused before the opener, so only one URL is recorded.
  EXPECT_FALSE(g.OpenURL(""));
  EXPECT_EQ(platform.OpenedUrls(), (std::vector<std::string>{"https://example.org/manual"}));
}

} // namespace
} // namespace iplug::igraphics
