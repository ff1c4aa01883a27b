/*
 * Tests GroupControl as the editor's pages use it. A group takes no mouse input, and children
 * added while it is not visible are hidden at once. A page that was never shown appears at full
 * weight immediately, while later switches fade over 150 ms of the fixture's clock. A fade moves
 * every child's hidden flag, blend weight and fade state together, and the group draws its
 * function only while visible. FrameAt runs a frame at the given time, so the tests step a fade
 * through its midpoint and its end.
 */
#include "control_test_fixture.h"

#include "controls/button_control.h"
#include "controls/group_control.h"

#include <gtest/gtest.h>

#include <vector>

namespace tes::control {
namespace {

using test::ControlTest;
using test::EditorStyle;

constexpr Rect kPageBounds{32, 352, 1008, 480};

class PageTest : public ControlTest {
protected:
  // A page with two buttons, built as the editor builds pages: children attached and added first, the group
  // attached last.
  GroupControl* MakePage(float left, std::vector<ButtonControl*>& children) {
    auto group = std::make_unique<GroupControl>(kPageBounds, GroupControl::DrawFunction{}, EditorStyle());
    for (int i = 0; i < 2; ++i) {
      const float x = left + 40.f * static_cast<float>(i);
      auto* child = Attach<ButtonControl>(Rect{x, 400, x + 28, 428}, nullptr, "");
      group->AddChild(child);
      children.push_back(child);
    }
    return static_cast<GroupControl*>(graphics.AttachControl(std::move(group)));
  }

  // All three are checked on every child, because a fade must keep them in step across the page.
  static void ExpectChildren(const std::vector<ButtonControl*>& children, bool hidden, float weight, FadeState state) {
    for (const ButtonControl* child : children) {
      EXPECT_EQ(child->IsHidden(), hidden);
      EXPECT_FLOAT_EQ(child->GetBlend()->mWeight, weight);
      EXPECT_EQ(child->GetFadeState(), state);
    }
  }
};

// The group's target rectangle is empty, so a click inside the page reaches the button attached
// before it. A hit test on an empty spot of the page finds no control at all.
TEST_F(PageTest, AGroupIsNeverUnderTheMouse) {
  int below = 0;
  Attach<ButtonControl>(
      Rect{100, 400, 128, 428}, [&](IControl*) { ++below; }, "");
  auto* page = Attach<GroupControl>(kPageBounds, GroupControl::DrawFunction{}, EditorStyle());
  page->FadeIn();
  EXPECT_TRUE(page->GetTargetRECT().Empty());
  EXPECT_EQ(page->GetRECT(), kPageBounds);
  Click(114, 414);
  EXPECT_EQ(below, 1); // the control under the group got the click
  EXPECT_EQ(graphics.HitTest(500, 450), nullptr);
}

// A new page is not visible, so a child added then is hidden straight away. After FadeIn, added
// children stay shown. A null child is not added, so the list holds only the two buttons.
TEST_F(PageTest, ChildrenOfAHiddenPageAreHiddenAtOnce) {
  auto* page = Attach<GroupControl>(kPageBounds, GroupControl::DrawFunction{}, EditorStyle());
  auto* first = Attach<ButtonControl>(Rect{100, 400, 128, 428}, nullptr, "");
  page->AddChild(first);
  EXPECT_TRUE(first->IsHidden());
  EXPECT_FALSE(page->IsVisible());
  page->FadeIn();
  auto* second = Attach<ButtonControl>(Rect{140, 400, 168, 428}, nullptr, "");
  page->AddChild(second);
  EXPECT_FALSE(second->IsHidden());
  page->AddChild(nullptr);
  EXPECT_EQ(page->GetChildren(), (std::vector<ControlBase*>{first, second}));
}

// The fade is linear over 150 ms. At 75 ms into the fade-out the weight is 0.5 and the children
// are still shown. Only at 150 ms are they hidden with weight 0, and only then does the page stop
// being visible.
TEST_F(PageTest, ANeverShownPageShowsAtOnceAndLaterSwitchesFade) {
  std::vector<ButtonControl*> limiter, settings;
  GroupControl* limiterPage = MakePage(100, limiter);
  GroupControl* settingsPage = MakePage(300, settings);
  limiterPage->FadeIn(); // the layout shows the first page
  ExpectChildren(limiter, false, 1.f, kFadedIn);
  ExpectChildren(settings, true, 1.f, kFadedIn);

  // First switch: the never-shown page appears at full weight at once; the other fades out.
  clock.SetMs(1000);
  limiterPage->FadeOut();
  settingsPage->FadeIn();
  EXPECT_TRUE(settingsPage->IsVisible());
  ExpectChildren(settings, false, 1.f, kFadedIn);
  FrameAt(1075);
  ExpectChildren(limiter, false, 0.5f, kFadingOut);
  EXPECT_TRUE(limiterPage->IsVisible());
  FrameAt(1150);
  ExpectChildren(limiter, true, 0.f, kFadedOut);
  EXPECT_FALSE(limiterPage->IsVisible());
  EXPECT_FALSE(limiterPage->IsHidden()); // the group itself is never hidden by a fade

  // Back: now the page fades in.
  clock.SetMs(2000);
  settingsPage->FadeOut();
  limiterPage->FadeIn();
  // A page that has been shown before fades in from weight 0, with its children unhidden from the
  // first moment.
  ExpectChildren(limiter, false, 0.f, kFadingIn);
  FrameAt(2075);
  ExpectChildren(limiter, false, 0.5f, kFadingIn);
  FrameAt(2150);
  ExpectChildren(limiter, false, 1.f, kFadedIn);
  ExpectChildren(settings, true, 0.f, kFadedOut);
}

// A FadeIn 100 ms into a fade-out reverses it. Once the later frames have run, the page is visible
// and its children are fully faded in.
TEST_F(PageTest, FadingInDuringAFadeOutKeepsThePageVisible) {
  std::vector<ButtonControl*> children;
  GroupControl* page = MakePage(100, children);
  page->FadeIn();
  clock.SetMs(0);
  page->FadeOut();
  FrameAt(100);
  page->FadeIn();
  FrameAt(150);
  FrameAt(400);
  EXPECT_TRUE(page->IsVisible());
  ExpectChildren(children, false, 1.f, kFadedIn);
}

// A second FadeOut on a page already faded out sets no animation on the group or on any child, and
// the page stays invisible.
TEST_F(PageTest, FadingOutAFadedOutPageStartsNothing) {
  std::vector<ButtonControl*> children;
  GroupControl* page = MakePage(100, children);
  page->FadeIn();
  page->FadeOut();
  FrameAt(200);
  ASSERT_FALSE(page->IsVisible());
  page->FadeOut();
  EXPECT_FALSE(page->GetAnimationFunction());
  for (const ButtonControl* child : children)
    EXPECT_FALSE(child->GetAnimationFunction());
  FrameAt(500);
  EXPECT_FALSE(page->IsVisible());
}

// The draw function runs exactly once over the test. Nothing is drawn before FadeIn, one FillRect
// over the page bounds is drawn while visible, and nothing is drawn after the fade-out completes
// at 150 ms.
TEST_F(PageTest, DrawsItsFunctionOnlyWhileVisible) {
  int draws = 0;
  auto* page = Attach<GroupControl>(
      kPageBounds,
      [&](GroupControl* group, IGraphics& g) {
        ++draws;
        g.FillRect(group->PaletteColor(PaletteRole::kGrid), group->GetRECT(), group->GetBlend());
      },
      EditorStyle());
  EXPECT_TRUE(DrawOnly(*page).empty());
  page->FadeIn();
  const auto calls = DrawOnly(*page);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].bounds, kPageBounds);
  page->FadeOut();
  FrameAt(150);
  EXPECT_TRUE(DrawOnly(*page).empty());
  EXPECT_EQ(draws, 1);
}

} // namespace
} // namespace tes::control
