/*
 * Tests control animations against a ManualClock that the fixture installs, so each test sets or
 * advances time by hand and calls Frame to run the steps. They check progress, that hidden
 * controls animate, that a new animation replaces the old, and that the end action stays and may
 * chain another.
 */
#include "graphics_test_support.h"

#include <gtest/gtest.h>

namespace iplug::igraphics {
namespace {

using test::ProbeControl;

// Fades out over its duration and ends itself, like a page fade.
void FadeStep(IControl* control) {
  const double progress = control->GetAnimationProgress();
  // The animation ends only once progress passes 1.0; at exactly 1.0 the step still runs and sets
  // the weight to 0.
  if (progress > 1.0) {
    control->OnEndAnimation();
    return;
  }
  control->SetBlend(Blend{BlendMode::Default, static_cast<float>(1.0 - progress)});
}

class AnimationTest : public ::testing::Test {
protected:
  void SetUp() override { g.SetClock(&clock); }

  ManualClock clock;
  IGraphics g{nullptr, 100, 100, std::make_unique<RecordingTarget>()};
};

TEST_F(AnimationTest, ProgressIsElapsedOverDurationAndUnclamped) {
  auto* c = static_cast<ProbeControl*>(g.AttachControl(new ProbeControl(Rect{0.f, 0.f, 10.f, 10.f})));
  EXPECT_EQ(c->GetAnimationProgress(), 0.0);
  clock.SetMs(1000.0);
  c->SetAnimation([](IControl*) {}, 200.0);
  const struct {
    double at;
    double progress;
  } cases[] = {{1000.0, 0.0}, {1050.0, 0.25}, {1200.0, 1.0}, {1300.0, 1.5}};
  for (const auto& k : cases) {
    clock.SetMs(k.at);
    EXPECT_DOUBLE_EQ(c->GetAnimationProgress(), k.progress) << k.at;
  }
}

TEST_F(AnimationTest, FramesRunAnimationsOfHiddenControlsTooAndTheEndActionStays) {
  auto* c = static_cast<ProbeControl*>(g.AttachControl(new ProbeControl(Rect{0.f, 0.f, 10.f, 10.f})));
  c->Hide(true);
  int ended = 0;
  c->SetAnimationEndAction([&](IControl*) { ++ended; });
  c->SetAnimation(FadeStep, 100.0);
  // Half of the 100 ms duration, so FadeStep sets the weight to 1 - 0.5 = 0.5, even though the
  // control is hidden.
  clock.AdvanceMs(50.0);
  g.Frame();
  EXPECT_FLOAT_EQ(c->GetBlend()->mWeight, 0.5f);
  // 110 ms of 100 gives progress 1.1, past 1, so this frame ends the animation.
  clock.AdvanceMs(60.0);
  EXPECT_TRUE(g.Frame()); // the ended animation marked its control for redraw
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(c->GetAnimationFunction());
  EXPECT_FALSE(g.Frame());
  EXPECT_EQ(ended, 1); // runs once per ended animation
  c->SetAnimation(FadeStep, 10.0);
  clock.AdvanceMs(20.0);
  g.Frame();
  EXPECT_EQ(ended, 2); // the end action was kept
}

TEST_F(AnimationTest, ANewAnimationReplacesTheRunningOneAndRestartsTheClock) {
  auto* c = static_cast<ProbeControl*>(g.AttachControl(new ProbeControl(Rect{0.f, 0.f, 10.f, 10.f})));
  int first = 0, second = 0;
  c->SetAnimation([&](IControl*) { ++first; }, 100.0);
  clock.AdvanceMs(80.0);
  // Replaced at 80 ms of 100, before any frame has run, so the first step never runs.
  c->SetAnimation([&](IControl*) { ++second; }, 100.0);
  EXPECT_DOUBLE_EQ(c->GetAnimationProgress(), 0.0);
  g.Frame();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(AnimationTest, AnEndActionMayStartTheNextAnimation) {
  auto* c = static_cast<ProbeControl*>(g.AttachControl(new ProbeControl(Rect{0.f, 0.f, 10.f, 10.f})));
  int chained = 0;
  c->SetAnimationEndAction([&](IControl* self) {
    if (chained++ == 0)
      self->SetAnimation(FadeStep, 10.0);
  });
  c->SetAnimation(FadeStep, 10.0);
  clock.AdvanceMs(11.0);
  g.Frame();
  EXPECT_TRUE(c->GetAnimationFunction());
  clock.AdvanceMs(11.0);
  g.Frame();
  EXPECT_EQ(chained, 2);
  EXPECT_FALSE(c->GetAnimationFunction());
}

} // namespace
} // namespace iplug::igraphics
