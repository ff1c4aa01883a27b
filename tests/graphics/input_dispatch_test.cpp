/*
 * Checks how IGraphics routes pointer input to attached controls: capture on mouse-down, drag
 * deltas, mouse-over and mouse-out tracking, wheel notches, double clicks, conversion from device
 * pixels after a rescale, and releasing capture. Each test attaches ProbeControls to a 200 x 100
 * graphics backed by a RecordingTarget. It then feeds events through the On* entry points and
 * reads back each control's hook log and last coordinates.
 */
#include "graphics_test_support.h"

#include "framework/graphics/offscreen_platform.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace iplug::igraphics {
namespace {

using test::ProbeControl;

class InputTest : public ::testing::Test {
protected:
  // AttachControl takes ownership of the new control. The cast back is valid because the control
  // was built as a ProbeControl.
  ProbeControl* Add(const Rect& r) { return static_cast<ProbeControl*>(g.AttachControl(new ProbeControl(r))); }

  IGraphics g{nullptr, 200, 100, std::make_unique<RecordingTarget>()};
  // Only the first modifier field is set; the tests use this as a held left button.
  const MouseModifiers left{true};
};

TEST_F(InputTest, DownCapturesDragsCarryNonZeroDeltasAndUpEndsCapture) {
  ProbeControl* knob = Add(Rect{0.f, 0.f, 50.f, 50.f});
  ProbeControl* other = Add(Rect{100.f, 0.f, 150.f, 50.f});
  g.OnMouseDown(10.f, 10.f, left);
  EXPECT_EQ(g.GetCapturedControl(), knob);
  g.OnMouseMove(10.f, 10.f, left); // no movement: no drag
  g.OnMouseMove(12.f, 7.f, left);
  EXPECT_FLOAT_EQ(knob->lastDX, 2.f);
  EXPECT_FLOAT_EQ(knob->lastDY, -3.f);
  // Deltas are relative to the previous move, not to the down point: going from (12, 7) to (120,
  // 20) gives dX 108.
  g.OnMouseMove(120.f, 20.f, left); // over another control: still the holder's drag
  EXPECT_FLOAT_EQ(knob->lastDX, 108.f);
  g.OnMouseUp(120.f, 20.f, left);
  // After the three attachment entries, the move with no movement added no "drag", so two moves
  // produce two drags.
  EXPECT_EQ(knob->calls,
            (std::vector<std::string>{"init with graphics", "resize", "rescale", "down", "drag", "drag", "up"}));
  EXPECT_FLOAT_EQ(knob->lastX, 120.f); // the mouse-up point lies outside
  EXPECT_EQ(g.GetCapturedControl(), nullptr);
  // `other` holds only its attachment hooks, although the captured drag crossed it.
  EXPECT_EQ(other->calls.size(), 3u);
  float x = 0.f, y = 0.f;
  g.GetMouseDownPoint(x, y);
  EXPECT_FLOAT_EQ(x, 10.f);
  EXPECT_FLOAT_EQ(y, 10.f);
}

TEST_F(InputTest, MouseOverAndOutOnlyWhenEnabledAndNeverWhileCaptured) {
  ProbeControl* a = Add(Rect{0.f, 0.f, 50.f, 50.f});
  ProbeControl* b = Add(Rect{100.f, 0.f, 150.f, 50.f});
  g.OnMouseMove(10.f, 10.f, {});
  EXPECT_FALSE(a->GetMouseIsOver());
  g.EnableMouseOver();
  g.OnMouseMove(10.f, 10.f, {});
  g.OnMouseMove(11.f, 10.f, {});
  EXPECT_TRUE(a->GetMouseIsOver());
  // "over" is sent on every move over the control, not only on entry, so two moves give two
  // entries.
  EXPECT_EQ(std::count(a->calls.begin(), a->calls.end(), "over"), 2); // every move over it
  g.OnMouseMove(110.f, 10.f, {});
  EXPECT_FALSE(a->GetMouseIsOver());
  EXPECT_TRUE(b->GetMouseIsOver());
  EXPECT_EQ(a->calls.back(), "out");

  g.OnMouseDown(110.f, 10.f, left);
  g.OnMouseMove(10.f, 10.f, left);
  EXPECT_TRUE(b->GetMouseIsOver()); // captured: no out for the holder, no over for a
  EXPECT_EQ(a->calls.back(), "out");
  g.OnMouseUp(10.f, 10.f, left);
  g.OnMouseMove(10.f, 11.f, {});
  EXPECT_FALSE(b->GetMouseIsOver());
  EXPECT_TRUE(a->GetMouseIsOver());
  g.OnMouseLeftWindow();
  EXPECT_FALSE(a->GetMouseIsOver());
}

TEST_F(InputTest, WheelDeliversWholeNotches) {
  ProbeControl* a = Add(Rect{0.f, 0.f, 50.f, 50.f});
  const struct {
    float movement;
    float notches;
  } cases[] = {{120.f, 1.f}, {-240.f, -2.f}, {250.f, 2.f}, {-130.f, -1.f}};
  for (const auto& c : cases) {
    g.OnMouseWheel(10.f, 10.f, {}, c.movement);
    EXPECT_FLOAT_EQ(a->lastWheel, c.notches) << c.movement;
  }
  const std::size_t before = a->calls.size();
  // 60 truncates to zero notches, and then no wheel hook is called at all.
  g.OnMouseWheel(10.f, 10.f, {}, 60.f); // less than a notch
  EXPECT_EQ(a->calls.size(), before);
}

TEST_F(InputTest, DoubleClickIsASecondPressOnlyWithTheFlag) {
  ProbeControl* button = Add(Rect{0.f, 0.f, 50.f, 50.f});
  ProbeControl* display = Add(Rect{100.f, 0.f, 150.f, 50.f});
  // With this flag a double click acts as a press and captures the control. `display`, which lacks
  // the flag, gets "dblclick" and nothing is captured.
  button->SetDblAsSingleClick(true);
  g.OnMouseDblClick(10.f, 10.f, left);
  EXPECT_EQ(button->calls.back(), "down");
  EXPECT_EQ(g.GetCapturedControl(), button);
  g.OnMouseUp(10.f, 10.f, left);
  g.OnMouseDblClick(110.f, 10.f, left);
  EXPECT_EQ(display->calls.back(), "dblclick");
  EXPECT_EQ(g.GetCapturedControl(), nullptr);
}

TEST_F(InputTest, CoordinatesAreUnscaledAfterResize) {
  ProbeControl* a = Add(Rect{100.f, 50.f, 150.f, 80.f});
  g.Resize(200, 100, 1.5f);
  // At scale 1.5, (160, 90) divides to (106.67, 60), which lies inside the control's 100..150 by
  // 50..80.
  g.OnMouseDown(160.f, 90.f, left); // device pixels: (106.67, 60) points
  ASSERT_EQ(g.GetCapturedControl(), a);
  EXPECT_NEAR(a->lastX, 160.f / 1.5f, 1e-4f);
  EXPECT_NEAR(a->lastY, 60.f, 1e-4f);
  g.OnMouseMove(175.f, 90.f, left);
  // A move of 15 device pixels, from 160 to 175, is 10 points at scale 1.5.
  EXPECT_NEAR(a->lastDX, 10.f, 1e-4f);
  g.OnMouseUp(175.f, 90.f, left);
  g.OnMouseDown(140.f, 90.f, left); // 93.3 points: left of the control
  EXPECT_EQ(g.GetCapturedControl(), nullptr);
}

TEST_F(InputTest, ReleaseMouseCaptureForgetsTheHolderAndShowsTheCursor) {
  OffscreenPlatform platform;
  g.SetPlatformServices(platform.Services());
  ProbeControl* a = Add(Rect{0.f, 0.f, 50.f, 50.f});
  g.OnMouseDown(10.f, 10.f, left);
  g.HideMouseCursor(true);
  EXPECT_FALSE(platform.CursorShown());
  // Release shows the cursor that was hidden during capture and forgets the holder. The move and
  // up that follow therefore reach no control.
  g.ReleaseMouseCapture();
  EXPECT_TRUE(platform.CursorShown());
  g.OnMouseMove(20.f, 20.f, left);
  g.OnMouseUp(20.f, 20.f, left);
  EXPECT_EQ(a->calls.back(), "down"); // no drag, no up after release
  g.SetMouseCursor(11);
  EXPECT_EQ(platform.Cursor(), MouseCursor::Hand);
  g.SetMouseCursor(1);
  EXPECT_EQ(platform.Cursor(), MouseCursor::IBeam);
  g.SetMouseCursor(0);
  EXPECT_EQ(platform.Cursor(), MouseCursor::Arrow);
}

} // namespace
} // namespace iplug::igraphics
