/*
 * Tests the segmented text switch used as a tab selector. Its N labels split the bounds into equal
 * slices, and the value steps by 1 / (N - 1) per segment. A press on a different segment selects
 * it, runs the action with the control and marks it dirty. Hover and selection pick each label's
 * palette colour when drawing.
 */
#include "control_test_fixture.h"

#include "controls/text_multi_switch_control.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace tes::control {
namespace {

using test::ControlTest;
using test::Describe;
using test::DistinctTheme;
using test::Mouse;
using test::MouseEvent;

constexpr Rect kTabBounds{168, 56, 424, 88};
const std::array<std::string, 3> kTabs{"Limiter", "Settings", "About"};

// True only when TextMultiSwitchControl<N> can be named, so the assertion below shows that counts
// under two fail when the program is built.
template <std::size_t N>
concept Buildable = requires {
  typename TextMultiSwitchControl<N>;
};

// The value steps by 1 / (N - 1): fewer than two segments is refused when the program is built.
static_assert(!Buildable<0> && !Buildable<1> && Buildable<2> && Buildable<3>);

class TabSelectorTest : public ControlTest {
protected:
  // The action records the selected index at the moment it runs, so tests can check both the order
  // and the count of selections.
  TabSelector* AttachTabs() {
    return Attach<TabSelector>(
        kTabBounds, kTabs,
        [this](IControl* c) { selections.push_back(static_cast<TabSelector*>(c)->GetSelectedIndex()); },
        kTabSelectorStyle);
  }

  std::vector<int> selections;
};

TEST_F(TabSelectorTest, SegmentsAreEqualSlicesInSinglePrecision) {
  TabSelector* tabs = AttachTabs();
  // Each left edge is computed as 168 + i * w in float rather than by adding widths. Because of
  // that, the last right edge rounds to 424.00003 instead of 424.
  const float w = 256.f / 3.f;
  ASSERT_EQ(tabs->GetSegments().size(), 3u);
  EXPECT_EQ(tabs->GetCount(), 3u);
  for (int i = 0; i < 3; ++i) {
    const float left = 168.f + static_cast<float>(i) * w;
    EXPECT_EQ(tabs->GetSegments()[static_cast<std::size_t>(i)], (Rect{left, 56, left + w, 88})) << i;
  }
  EXPECT_FLOAT_EQ(tabs->GetSegments()[0].R, 253.33334f);
  EXPECT_FLOAT_EQ(tabs->GetSegments()[2].R, 424.00003f);
  EXPECT_EQ(tabs->GetSelectedIndex(), 0);
  // Index 0 maps to value 0. With three segments, index 1 gives 0.5 and index 2 gives 1.
  EXPECT_EQ(tabs->GetValue(), 0.0);
  EXPECT_TRUE(tabs->GetLabelRect().Empty() || tabs->GetLabelRect().H() == 0.f); // an empty label box
  EXPECT_EQ(tabs->GetTargetRECT(), kTabBounds);
}

struct TabScript {
  const char* name;
  std::vector<MouseEvent> script;
  int selected;
  double value;
  std::vector<int> actions;
};

TEST_F(TabSelectorTest, MouseScripts) {
  // Pressing the already selected segment runs no action. A double click after selecting a segment
  // runs the action only for the first press. Any mouse button selects. y = 90 falls below the
  // 56..88 bounds and selects nothing.
  const TabScript cases[] = {
      {"the selected segment: nothing", {{Mouse::Down, 200, 70}}, 0, 0.0, {}},
      {"segment 2", {{Mouse::Down, 400, 70}}, 2, 1.0, {2}},
      {"segment 1", {{Mouse::Down, 300, 70}}, 1, 0.5, {1}},
      {"segments 1 then 0", {{Mouse::Down, 300, 70}, {Mouse::Up, 300, 70}, {Mouse::Down, 170, 60}}, 0, 0.0, {1, 0}},
      {"a double click on another segment runs the action once",
       {{Mouse::Down, 400, 70}, {Mouse::Up, 400, 70}, {Mouse::DblClick, 400, 70}},
       2,
       1.0,
       {2}},
      {"any button", {{Mouse::Down, 400, 70, test::kRightButton}}, 2, 1.0, {2}},
      {"outside the bounds", {{Mouse::Down, 400, 90}}, 0, 0.0, {}},
  };
  for (const TabScript& c : cases) {
    SCOPED_TRACE(c.name);
    graphics.RemoveAllControls();
    selections.clear();
    TabSelector* tabs = AttachTabs();
    Play(c.script);
    EXPECT_EQ(tabs->GetSelectedIndex(), c.selected);
    EXPECT_EQ(tabs->GetValue(), c.value);
    EXPECT_EQ(selections, c.actions);
    // The selector is bound to no parameter, so selecting never reaches the plugin's event log.
    EXPECT_TRUE(plugin.events.empty()); // bound to nothing: the host hears nothing
  }
}

TEST_F(TabSelectorTest, ADifferentSegmentRedrawsAndTheSameDoesNot) {
  TabSelector* tabs = AttachTabs();
  tabs->ClearDirty();
  Down(200, 70);
  EXPECT_FALSE(tabs->IsDirty()); // (the mouse-up redraws every control)
  Up(200, 70);
  tabs->ClearDirty();
  Down(300, 70);
  EXPECT_TRUE(tabs->IsDirty());
}

struct TabLook {
  const char* name;
  std::vector<MouseEvent> script;
  int hovered;
  std::vector<std::string> colors; // of "Limiter", "Settings", "About"
};

TEST_F(TabSelectorTest, DrawStatesAndThemeChange) {
  // Entry 8 marks the selected label and 7 a hovered unselected one; everything else is 14. After
  // the pointer leaves, the hovered index keeps its last segment but no longer highlights. A press
  // that is released outside still keeps its selection.
  const TabLook cases[] = {
      {"idle", {}, 0, {"8", "14", "14"}},
      {"over an unselected segment", {{Mouse::Move, 300, 70}}, 1, {"8", "7", "14"}},
      {"over the selected one", {{Mouse::Move, 200, 70}}, 0, {"8", "14", "14"}},
      {"left the control", {{Mouse::Move, 300, 70}, {Mouse::Move, 300, 200}}, 1, {"8", "14", "14"}},
      {"selected another", {{Mouse::Move, 400, 70}, {Mouse::Down, 400, 70}}, 2, {"14", "14", "8"}},
      {"released outside the control",
       {{Mouse::Move, 300, 70}, {Mouse::Down, 300, 70}, {Mouse::Up, 300, 300}},
       1,
       {"14", "8", "14"}},
  };
  for (const ThemeColors& theme : {DistinctTheme(0), DistinctTheme(1)}) {
    for (const TabLook& c : cases) {
      SCOPED_TRACE(c.name);
      graphics.RemoveAllControls();
      TabSelector* tabs = AttachTabs();
      tabs->SetThemeColors(theme);
      Play(c.script);
      EXPECT_EQ(tabs->GetHoveredIndex(), c.hovered);
      const auto calls = DrawOnly(*tabs);
      ASSERT_EQ(calls.size(), 3u);
      for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Describe(calls[i], theme), "DrawText '" + kTabs[i] + "' " + c.colors[i]);
        // Every label is drawn at size 18 and centred across its own segment.
        EXPECT_EQ(calls[i].size, 18.f);
        EXPECT_FLOAT_EQ(calls[i].bounds.MW(), tabs->GetSegments()[i].MW()); // centred in the segment
      }
    }
  }
}

TEST_F(TabSelectorTest, EmptySegmentTextsAreNotDrawn) {
  // There is no action and the first label is empty: it draws nothing but can still be selected,
  // as the click at x 75 in the second half shows.
  auto* tabs = Attach<TextMultiSwitchControl<2>>(Rect{0, 0, 100, 20}, std::array<std::string, 2>{"", "B"}, nullptr,
                                                 kTabSelectorStyle);
  const auto calls = DrawOnly(*tabs);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text, "B");
  Click(75, 10);
  EXPECT_EQ(tabs->GetValue(), 1.0);
}

} // namespace
} // namespace tes::control
