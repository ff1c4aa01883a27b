/*
 * Tests how IGraphics keeps its list of controls: attaching with tags and a default group, a
 * background panel placed first, and hit testing where the last attached control wins. It also
 * covers frames that draw in list order only when something is dirty, and Resize holding size and
 * scale to limits. ProbeControl records the calls it receives and can report its own deletion
 * through `destroyed`.
 */
#include "graphics_test_support.h"

#include "framework/graphics/ipanel_control.h"

#include <gtest/gtest.h>

#include <limits>

namespace iplug::igraphics {
namespace {

using test::FakeDelegate;
using test::ProbeControl;

TEST(AttachControl, RunsInitResizeRescaleWithTheContextSetAndJoinsTheThemeGroup) {
  FakeDelegate delegate;
  IGraphics g(&delegate, 1040, 480);
  auto* probe = new ProbeControl(Rect{0.f, 0.f, 10.f, 10.f});
  ASSERT_EQ(g.AttachControl(probe, 7), probe);
  // Init comes first, then resize, then rescale; a control attached without a group lands in
  // ThemeGroup.
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"init with graphics", "resize", "rescale"}));
  EXPECT_EQ(probe->GetUI(), &g);
  EXPECT_EQ(probe->GetDelegate(), &delegate);
  EXPECT_EQ(probe->GetGroup(), "ThemeGroup");
  EXPECT_EQ(g.GetControlWithTag(7), probe);
  EXPECT_EQ(g.GetControlWithTag(8), nullptr);
  EXPECT_EQ(g.GetDelegate(), &delegate);
}

TEST(AttachControl, ATakenTagIsRefusedAndTheControlDeleted) {
  IGraphics g(nullptr, 100, 100);
  int destroyed = 0;
  g.AttachControl(new ProbeControl(Rect{}), 1);
  auto* second = new ProbeControl(Rect{});
  second->destroyed = &destroyed;
  // A clash on tag 1 returns null and deletes the new control, so `second` must not be used
  // afterwards; the list keeps one control.
  EXPECT_EQ(g.AttachControl(second, 1), nullptr);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(g.NControls(), 1);
  // Untagged controls never clash.
  EXPECT_NE(g.AttachControl(new ProbeControl(Rect{})), nullptr);
  EXPECT_NE(g.AttachControl(new ProbeControl(Rect{})), nullptr);
  EXPECT_EQ(g.NControls(), 3);
}

TEST(AttachBackgroundPanel, GoesFirstUntaggedUngroupedAndIgnoresTheMouse) {
  IGraphics g(nullptr, 1040, 480);
  g.AttachControl(new ProbeControl(Rect{0.f, 0.f, 10.f, 10.f}), 3);
  IPanelControl* panel = g.AttachBackgroundPanel(Color{255, 1, 2, 3});
  // Attached after the tagged probe yet placed at index 0, so frames draw it beneath every other
  // control.
  ASSERT_EQ(g.GetControl(0), panel);
  EXPECT_EQ(panel->GetRECT(), (Rect{0.f, 0.f, 1040.f, 480.f}));
  EXPECT_EQ(panel->GetTag(), kNoTag);
  EXPECT_EQ(panel->GetGroup(), "");
  EXPECT_TRUE(panel->GetIgnoreMouse());
  // (500, 300) lies outside the 10 × 10 probe and only on the panel, which ignores the mouse, so
  // nothing is hit.
  EXPECT_EQ(g.HitTest(500.f, 300.f), nullptr);

  int inGroup = 0;
  g.ForEachControlInGroup("ThemeGroup", [&](IControl* c) {
    EXPECT_NE(c, panel);
    ++inGroup;
  });
  // Only the probe counts, because the panel has no group.
  EXPECT_EQ(inGroup, 1);
}

TEST(AttachBackgroundPanel, SetPatternRecolours) {
  IGraphics g(nullptr, 20, 20, std::make_unique<RecordingTarget>());
  IPanelControl* panel = g.AttachBackgroundPanel(Color{255, 1, 2, 3});
  panel->SetPattern(Color{255, 9, 9, 9});
  panel->SetDirty(false);
  ASSERT_TRUE(g.Frame());
  const auto& calls = static_cast<RecordingTarget&>(g.GetTarget()).Calls();
  // One fill, in the new colour, over the whole 20 × 20 window.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].op, DrawOp::PathFill);
  EXPECT_EQ(calls[0].color, (Color{255, 9, 9, 9}));
  EXPECT_EQ(calls[0].bounds, (Rect{0.f, 0.f, 20.f, 20.f}));
}

TEST(HitTest, LastAttachedWinsAndHiddenOrIgnoringControlsAreSkipped) {
  IGraphics g(nullptr, 100, 100);
  auto* below = static_cast<ProbeControl*>(g.AttachControl(new ProbeControl(Rect{0.f, 0.f, 50.f, 50.f})));
  auto* middle = static_cast<ProbeControl*>(g.AttachControl(new ProbeControl(Rect{0.f, 0.f, 50.f, 50.f})));
  auto* top = static_cast<ProbeControl*>(g.AttachControl(new ProbeControl(Rect{0.f, 0.f, 50.f, 50.f})));
  // Left and right are both 20, so this control has no width and is never hit; at (20, 20) the
  // search passes it and reaches `top`.
  auto* line = static_cast<ProbeControl*>(g.AttachControl(new ProbeControl(Rect{20.f, 0.f, 20.f, 50.f})));
  auto* group = static_cast<ProbeControl*>(g.AttachControl(new ProbeControl(Rect{0.f, 0.f, 100.f, 100.f})));
  // An empty target rectangle keeps this full-window control from catching the mouse, though its
  // RECT covers every point tested.
  group->SetTargetRECT(Rect{});
  EXPECT_EQ(g.HitTest(20.f, 20.f), top);
  top->Hide(true);
  EXPECT_EQ(g.HitTest(20.f, 20.f), middle);
  middle->SetIgnoreMouse(true);
  EXPECT_EQ(g.HitTest(20.f, 20.f), below);
  // x = 50 equals the right edge of the 50 × 50 controls and falls outside, while (0, 0) on the
  // left and top edges is inside.
  EXPECT_EQ(g.HitTest(50.f, 20.f), nullptr); // right edge is outside
  EXPECT_EQ(g.HitTest(0.f, 0.f), below);
  (void)line;
}

TEST(Frame, DrawsVisibleControlsInListOrderAndOnlyWhenSomethingIsDirty) {
  IGraphics g(nullptr, 100, 100, std::make_unique<RecordingTarget>());
  auto& recording = static_cast<RecordingTarget&>(g.GetTarget());
  auto* a = static_cast<ProbeControl*>(g.AttachControl(new ProbeControl(Rect{0.f, 0.f, 10.f, 10.f})));
  auto* b = static_cast<ProbeControl*>(g.AttachControl(new ProbeControl(Rect{5.f, 5.f, 20.f, 20.f})));
  a->color = Color{255, 1, 0, 0};
  b->color = Color{255, 2, 0, 0};
  ASSERT_TRUE(g.Frame());
  ASSERT_EQ(recording.Calls().size(), 2u);
  EXPECT_EQ(recording.Calls()[0].color.R, 1);
  EXPECT_EQ(recording.Calls()[1].color.R, 2);
  EXPECT_FALSE(g.Frame()); // nothing changed
  b->Hide(true);
  ASSERT_TRUE(g.Frame());
  // Calls holds only the latest frame's draws: hiding b redraws the frame with a alone.
  ASSERT_EQ(recording.Calls().size(), 1u);
  EXPECT_EQ(recording.Calls()[0].color.R, 1);
}

// Leaves its path behind, as a control that fills with the path kept may do.
class PathLeaver : public IControl {
public:
  using IControl::IControl;
  void Draw(IGraphics& g) override {
    g.PathCircle(50.f, 50.f, 10.f);
    g.PathFill(kColorBlack, FillOptions{FillRule::Winding, true});
  }
};

class PathStroker : public IControl {
public:
  using IControl::IControl;
  void Draw(IGraphics& g) override {
    g.PathMoveTo(0.f, 0.f);
    g.PathLineTo(10.f, 0.f);
    g.PathStroke(kColorBlack, 1.f);
  }
};

TEST(Frame, EveryControlStartsWithAnEmptyPath) {
  IGraphics g(nullptr, 100, 100, std::make_unique<RecordingTarget>());
  g.AttachControl(new PathLeaver(Rect{0.f, 0.f, 100.f, 100.f}));
  g.AttachControl(new PathStroker(Rect{0.f, 0.f, 100.f, 100.f}));
  g.Frame();
  const auto& calls = static_cast<RecordingTarget&>(g.GetTarget()).Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].op, DrawOp::PathStroke);
  // The stroke's bounds cover only its own line from (0, 0) to (10, 0), so the circle that
  // PathLeaver left behind was cleared before this control drew.
  EXPECT_EQ(calls[1].bounds, (Rect{0.f, 0.f, 10.f, 0.f}));
}

TEST(Resize, ScalesTheSurfaceNotTheLayout) {
  IGraphics g(nullptr, 1040, 480, std::make_unique<RecordingTarget>());
  auto* probe = static_cast<ProbeControl*>(g.AttachControl(new ProbeControl(Rect{100.f, 100.f, 200.f, 150.f})));
  g.Resize(1040, 480, 1.5f);
  EXPECT_EQ(g.Width(), 1040);
  EXPECT_EQ(g.Height(), 480);
  EXPECT_FLOAT_EQ(g.GetDrawScale(), 1.5f);
  EXPECT_EQ(probe->GetRECT(), (Rect{100.f, 100.f, 200.f, 150.f}));
  const auto& recording = static_cast<RecordingTarget&>(g.GetTarget());
  EXPECT_FLOAT_EQ(recording.Scale(), 1.5f);
  g.Resize(1040, 480, std::numeric_limits<float>::quiet_NaN());
  // A NaN scale falls back to 1.
  EXPECT_FLOAT_EQ(g.GetDrawScale(), 1.f);
  g.Resize(1'000'000, -5, 1000.f); // absurd requests are held to sane sizes
  // The width is held to 8192, the height to at least 1 and the scale to 4.
  EXPECT_EQ(g.Width(), 8192);
  EXPECT_EQ(g.Height(), 1);
  EXPECT_FLOAT_EQ(g.GetDrawScale(), 4.f);
}

} // namespace
} // namespace iplug::igraphics
