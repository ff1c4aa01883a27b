/*
 * Exercises the oscilloscope control through a probe component that appends each call it receives
 * to a shared log. Components are kept by integer key and drawn in key order, with each Prepare
 * just before its Draw. Other tests check that degenerate Y ranges and zero sample rates are
 * ignored, that the column buffer asks for a refill until the first draw and after any rate
 * change, and that a hidden scope neither marks itself dirty nor drains its feed.
 */
#include "controls/displays/oscilloscope.h"

#include "control_test_fixture.h"
#include "editor_displays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tes::control {
namespace {

using test::CallsOf;
using test::DrawCall;
using test::DrawOp;

constexpr double kRate = 192000.0;

// Logs what the scope asks of it into a shared list.
class ProbeComponent final : public IOscilloscopeComponent {
public:
  ProbeComponent(std::string name, std::vector<std::string>* log, int* destroyed = nullptr)
      : name(std::move(name)), log(log), destroyed(destroyed) {}
  ProbeComponent(const ProbeComponent&) = delete;
  ProbeComponent& operator=(const ProbeComponent&) = delete;
  // Counts destruction so a test can see which of two components given one key was thrown away.
  ~ProbeComponent() override {
    if (destroyed) {
      ++*destroyed;
    }
  }
  void ApplyStyle(const ControlStyle& style) override {
    // Logs the grid colour's red channel, which shows which theme arrived.
    log->push_back(name + " style " + std::to_string(style.colors[PaletteRole::kGrid].R));
  }
  void Prepare() override { log->push_back(name + " prepare"); }
  void Draw(iplug::igraphics::IControl&, const Rect& bounds, const ScopeView&) override {
    log->push_back(name + " draw " + std::to_string(static_cast<int>(bounds.L)));
  }
  void SetDisabled(bool disabled) override { log->push_back(name + (disabled ? " disabled" : " enabled")); }

private:
  std::string name;
  std::vector<std::string>* log;
  int* destroyed;
};

class OscilloscopeTest : public test::ControlTest {
protected:
  StereoScopeFeed feed{ScopeFeedLength(48000.0), {0.0, 0.0}};
  Oscilloscope<2>* scope = Attach<Oscilloscope<2>>(test::kInputScopeRect, &feed, kRate, 2.8, 2.8);
  std::vector<std::string> log;
};

TEST_F(OscilloscopeTest, ComponentsAreStyledAndDrawnInKeyOrder) {
  int destroyed = 0;
  scope->AddComponent(2, std::make_unique<ProbeComponent>("caption", &log));
  scope->AddComponent(0, std::make_unique<ProbeComponent>("grid", &log));
  scope->AddComponent(1, std::make_unique<ProbeComponent>("trace", &log));
  // Key 1 is taken, so the newcomer is destroyed and the first trace stays: three components
  // remain and only "trace" draws.
  scope->AddComponent(1, std::make_unique<ProbeComponent>("second trace", &log, &destroyed));
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(scope->ComponentCount(), 3u);
  // Starts the log afresh so only the draw is compared.
  log.clear();
  DrawOnly(*scope);
  EXPECT_EQ(log, (std::vector<std::string>{"grid prepare", "grid draw 80", "trace prepare", "trace draw 80",
                                           "caption prepare", "caption draw 80"}));
}

TEST_F(OscilloscopeTest, ThemesAndDisablingReachEveryComponent) {
  scope->AddComponent(0, std::make_unique<ProbeComponent>("grid", &log));
  scope->AddComponent(1, std::make_unique<ProbeComponent>("trace", &log));
  log.clear();
  ThemeColors theme = kThemes[4];
  theme[PaletteRole::kGrid].R = 77;
  scope->SetThemeColors(theme);
  scope->SetBlend({iplug::igraphics::BlendMode::Default, 0.75f});
  scope->SetDisabled(true);
  // Both components hear the style first, then the disable.
  EXPECT_EQ(log, (std::vector<std::string>{"grid style 77", "trace style 77", "grid disabled", "trace disabled"}));
  EXPECT_TRUE(scope->IsDisabled());
  EXPECT_EQ(scope->GetBlend()->mWeight, 0.75f); // a disabled scope is not dimmed
}

TEST_F(OscilloscopeTest, RangesThatWouldDivideByZeroAreRefused) {
  scope->SetYRange(0.1, 1.0);
  // An empty, NaN or infinite range is ignored, and 0.1 to 1.0 stays.
  for (const auto& [lo, hi] : {std::pair{0.5, 0.5}, std::pair{std::nan(""), 1.0}, std::pair{0.0, 1.0 / 0.0}}) {
    scope->SetYRange(lo, hi);
  }
  EXPECT_EQ(scope->View().yMin, 0.1);
  EXPECT_EQ(scope->View().yMax, 1.0);
  scope->SetYRange(1.0, -1.0); // upside down is a range
  EXPECT_EQ(scope->View().yMin, 1.0);
}

TEST_F(OscilloscopeTest, ANewScopeShowsItsColumnsFromTheFirstFrame) {
  EXPECT_EQ(scope->Buffer().Width(), 432u);
  EXPECT_EQ(scope->Buffer().Columns(), 862u);
  // A new buffer asks for a refill, which the first draw satisfies.
  EXPECT_TRUE(scope->Buffer().RefillRequested());
  DrawOnly(*scope);
  EXPECT_FALSE(scope->Buffer().RefillRequested());
}

TEST_F(OscilloscopeTest, ASampleRateChangeRelaysTheColumnsEvenAtTheSameRate) {
  DrawOnly(*scope);
  // Even an unchanged rate asks for a refill.
  scope->SetSampleRate(kRate);
  EXPECT_TRUE(scope->Buffer().RefillRequested());
  scope->SetSampleRate(176400.0);
  EXPECT_EQ(scope->Buffer().SamplesPerColumn(), 572u);
  // A zero rate is ignored, and the buffer keeps 176400.
  scope->SetSampleRate(0.0);
  EXPECT_EQ(scope->Buffer().SampleRate(), 176400.0);
}

TEST_F(OscilloscopeTest, HiddenScopesAreNotDirtyAndDrainNothing) {
  EXPECT_TRUE(scope->IsDirty());
  scope->Hide(true);
  EXPECT_FALSE(scope->IsDirty());
  for (int i = 0; i < 5000; ++i) {
    feed.Push({0.5, 0.5});
  }
  FrameAt(16.0);
  // Nothing was drained while the scope was hidden.
  EXPECT_EQ(feed.Pending(), 5000);
  scope->Hide(false);
  FrameAt(32.0);
  // Once shown, the frame drains whole blocks of 623 samples and leaves the remainder: 5000 - 8 ×
  // 623 = 16.
  EXPECT_EQ(feed.Pending(), 5000 % 623);
}

} // namespace
} // namespace tes::control
