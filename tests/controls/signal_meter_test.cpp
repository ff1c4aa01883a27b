#include "controls/displays/signal_meter.h"

#include "control_test_fixture.h"
#include "editor_displays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

namespace tes::control {
namespace {

using test::CallsOf;
using test::DrawCall;
using test::DrawOp;

constexpr double kRate = 192000.0;
const std::size_t kMeterFeedLength = MeterFeedLength(48000.0); // a quarter second at 192 kHz

class SignalMeterTest : public test::ControlTest {
protected:
  StereoScopeFeed feed{kMeterFeedLength, {0.0, 0.0}};
  SignalMeter<2>* meter = nullptr;

  void SetUp() override {
    meter = Attach<SignalMeter<2>>(test::kInputMeterRect, &feed, kRate, std::array<std::string, 2>{"L", "R"});
    meter->SetLevelRange(-20.0, 0.0);
    meter->SetRiseRate(200.0);
    meter->SetPeakHold(1000.0);
  }

  void Push(double left, double right, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_TRUE(feed.Push({left, right}));
    }
  }

  // One frame's worth (1/60 s) of a constant signal, then the meter's draw.
  const std::vector<DrawCall>& Frame(double left, double right) {
    Push(left, right, static_cast<std::size_t>(kRate / 60.0));
    return DrawOnly(*meter);
  }
};

TEST_F(SignalMeterTest, LaysOutTwoBarsAndOneReadout) {
  EXPECT_EQ(meter->BarRect(0), (Rect{33, 96, 47, 352}));
  EXPECT_EQ(meter->BarRect(1), (Rect{49, 96, 63, 352}));
  EXPECT_EQ(meter->ReadoutRect(0), (Rect{32, 352, 64, 368}));
  // The area holds all it paints: the hold lines' reach above the bars at the top of the scale, and the widest
  // read-out ("-99.9", 50 wide here) centred under them with its glyphs' reach (10 at size 16).
  EXPECT_EQ(meter->GetRECT(), (Rect{13, 91, 83, 378}));
  EXPECT_EQ(meter->GetLabelRect(), (Rect{32, 360, 64, 378}));
  EXPECT_EQ(meter->ChannelLabelRect(1), (Rect{48, 360, 64, 378}));
}

TEST_F(SignalMeterTest, ANewMeterShowsEmptyBarsAndMinusInfinity) {
  const auto& calls = DrawOnly(*meter);
  const auto fills = CallsOf(calls, DrawOp::FillRect);
  ASSERT_EQ(fills.size(), 4u); // background and level of each bar
  EXPECT_EQ(fills[0].bounds, meter->BarRect(0));
  EXPECT_EQ(fills[0].color, meter->PaletteColor(PaletteRole::kMeterBackground));
  EXPECT_EQ(fills[1].bounds.H(), 0.f);
  EXPECT_EQ(fills[1].color, meter->PaletteColor(PaletteRole::kLevel));
  const auto lines = CallsOf(calls, DrawOp::DrawLine);
  ASSERT_EQ(lines.size(), 4u);                 // hold line and 0 dB mark of each bar
  EXPECT_NEAR(lines[0].bounds.T, 352.f, 0.5f); // hold at the bottom
  EXPECT_NEAR(lines[1].bounds.T, 96.f, 0.5f);  // 0 dB at the top of a -20..0 dB scale
  EXPECT_EQ(lines[1].color, meter->PaletteColor(PaletteRole::kOutline));
  const auto texts = CallsOf(calls, DrawOp::DrawText);
  ASSERT_EQ(texts.size(), 1u); // the channel labels are off in the meter style
  EXPECT_EQ(texts[0].text, "-Inf");
}

TEST_F(SignalMeterTest, BarsFollowTheLevelAndTheReadoutTheHigherHold) {
  // Half a second of 0.5 left and 0.25 right: both levels have risen to their peaks.
  for (int frame = 0; frame < 30; ++frame) {
    Frame(0.5, 0.25);
  }
  const auto& calls = Frame(0.5, 0.25);
  EXPECT_DOUBLE_EQ(meter->Ballistics().Level(0), 0.5);
  const auto fills = CallsOf(calls, DrawOp::FillRect);
  const double leftDb = 20.0 * std::log10(0.5);
  const double rightDb = 20.0 * std::log10(0.25);
  EXPECT_NEAR(fills[1].bounds.H(), (20.0 + leftDb) / 20.0 * 256.0, 1e-3);
  EXPECT_NEAR(fills[3].bounds.H(), (20.0 + rightDb) / 20.0 * 256.0, 1e-3);
  const auto texts = CallsOf(calls, DrawOp::DrawText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "-6.0");
}

TEST_F(SignalMeterTest, AboveTheTopTheBarIsFullAndTheReadoutUnsigned) {
  for (int frame = 0; frame < 30; ++frame) {
    Frame(std::pow(10.0, 2.5 / 20.0), 0.0);
  }
  const auto& calls = DrawOnly(*meter);
  const auto fills = CallsOf(calls, DrawOp::FillRect);
  EXPECT_EQ(fills[1].bounds, meter->BarRect(0));
  EXPECT_NEAR(CallsOf(calls, DrawOp::DrawLine)[0].bounds.T, 96.f, 1e-3f);
  EXPECT_EQ(CallsOf(calls, DrawOp::DrawText)[0].text, "2.5");
}

TEST_F(SignalMeterTest, FramesWithoutSamplesFreezeTheMeter) {
  for (int frame = 0; frame < 10; ++frame) {
    Frame(0.8, 0.8);
  }
  const double level = meter->Ballistics().Level(0);
  const double hold = meter->Ballistics().PeakHold(1);
  for (int frame = 0; frame < 100; ++frame) { // bypassed: nothing arrives
    DrawOnly(*meter);
  }
  EXPECT_EQ(meter->Ballistics().Level(0), level);
  EXPECT_EQ(meter->Ballistics().PeakHold(1), hold);
}

TEST_F(SignalMeterTest, AFrameFarBehindRunsTheNewestHistory) {
  // The queue holds a little more than the history (it grows in blocks of 32): when more than the history
  // arrived between two frames, the meter runs the newest history's worth.
  StereoScopeFeed small(1000, {0.0, 0.0});
  auto* behind = Attach<SignalMeter<2>>(test::kOutputMeterRect, &small, kRate, std::array<std::string, 2>{"L", "R"});
  std::size_t pushed = 0;
  for (; pushed < 500; ++pushed) {
    ASSERT_TRUE(small.Push({1.0, 1.0}));
  }
  while (small.Push({0.0, 0.0})) {
    ++pushed;
  }
  ASSERT_GT(pushed, 1000u);
  DrawOnly(*behind);
  MeterBallistics<2> expected(kRate);
  for (std::size_t i = pushed - 1000; i < pushed; ++i) {
    const double x = i < 500 ? 1.0 : 0.0;
    expected.ProcessSample({x, x});
  }
  EXPECT_EQ(behind->Ballistics().Level(0), expected.Level(0));
  EXPECT_EQ(behind->Ballistics().PeakHold(0), expected.PeakHold(0));
  EXPECT_EQ(small.Pending(), 0);
}

TEST_F(SignalMeterTest, HiddenMetersAreNotDrawnAndDrainNothing) {
  EXPECT_TRUE(meter->IsDirty());
  meter->Hide(true);
  EXPECT_FALSE(meter->IsDirty());
  Push(0.5, 0.5, 1000);
  FrameAt(16.0);
  EXPECT_EQ(feed.Pending(), 1000);
  meter->Hide(false);
  FrameAt(32.0);
  EXPECT_EQ(feed.Pending(), 0);
}

} // namespace
} // namespace tes::control
