#include "control_test_fixture.h"
#include "editor_displays.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tes::control {
namespace {

// The host resets the plug-in at another rate while the editor draws: the feeds are resized on the host's thread
// between two of the UI thread's frames, and the new rate reaches the displays only at a later frame (through the
// editor's UI task queue, here a hand-over of the rate). Every frame in between must read only what the feeds
// hold. Run under ThreadSanitizer (and AddressSanitizer) in CI.
TEST(DisplayFeedResize, FramesBetweenAResizeAndTheNewRateStayInsideTheFeeds) {
  constexpr double kRates[] = {96000.0, 22050.0, 192000.0, 44100.0}; // host rates: feeds shrink and grow
  constexpr int kResets = 8;

  test::ControlHarness ui;
  StereoScopeFeed inputScope(ScopeFeedLength(kRates[0]), {0.0, 0.0});
  StereoScopeFeed outputScope(ScopeFeedLength(kRates[0]), {0.0, 0.0});
  StereoScopeFeed inputMeter(MeterFeedLength(kRates[0]), {0.0, 0.0});
  StereoScopeFeed outputMeter(MeterFeedLength(kRates[0]), {0.0, 0.0});
  MonoScopeFeed gainReduction(ScopeFeedLength(kRates[0]), 1.0);
  const test::EditorDisplays displays = test::AttachEditorDisplays(
      ui.graphics, {&inputScope, &outputScope, &inputMeter, &outputMeter, &gainReduction}, kRates[0]);

  std::atomic<int> framesDrawn{0};
  std::atomic<double> announcedRate{0.0}; // the host's new rate, for the UI thread's next frame
  std::atomic<bool> hostDone{false};

  std::thread host([&] {
    for (int reset = 1; reset <= kResets; ++reset) {
      // Between two frames: wait until the UI thread has drawn one since the last reset.
      const int seen = framesDrawn.load();
      while (framesDrawn.load() == seen) {
        std::this_thread::yield();
      }
      const double rate = kRates[reset % 4];
      inputScope.Resize(ScopeFeedLength(rate));
      outputScope.Resize(ScopeFeedLength(rate));
      gainReduction.Resize(ScopeFeedLength(rate));
      inputMeter.Resize(MeterFeedLength(rate));
      outputMeter.Resize(MeterFeedLength(rate));
      // Processing restarts: a block's worth of oversampled samples, as the audio thread pushes them.
      for (int i = 0; i < 4096; ++i) {
        const double x = (i % 64) / 64.0 - 0.5;
        inputScope.Push({x, -x});
        outputScope.Push({x, -x});
        inputMeter.Push({x, -x});
        outputMeter.Push({x, -x});
        gainReduction.Push(1.0 + (i % 32) / 32.0);
      }
      if (reset % 2 == 0) { // every other reset, the editor hears of the rate before the next reset
        announcedRate.store(dsp::OversampledRate(rate));
      }
    }
    hostDone.store(true);
  });

  // The start of a UI frame: the rate hand-over, as the UI task queue runs it.
  const auto takeAnnouncedRate = [&] {
    if (const double rate = announcedRate.exchange(0.0); rate > 0.0) {
      displays.inputScope->SetSampleRate(rate);
      displays.outputScope->SetSampleRate(rate);
      displays.gainReductionScope->SetSampleRate(rate);
      displays.inputMeter->SetSampleRate(rate);
      displays.outputMeter->SetSampleRate(rate);
    }
  };
  while (!hostDone.load()) {
    takeAnnouncedRate();
    ui.graphics.Draw();
    framesDrawn.fetch_add(1);
  }
  host.join();
  takeAnnouncedRate();
  ui.graphics.Draw();

  // The last rate reached the displays: their windows fit the feeds again.
  const ScopeBuffer<2>& buffer = displays.inputScope->Buffer();
  EXPECT_LE((buffer.Columns() + buffer.ExtraColumns()) * buffer.SamplesPerColumn(), inputScope.HistorySize());
  EXPECT_EQ(inputScope.WindowSamples(), (buffer.Columns() + buffer.ExtraColumns()) * buffer.SamplesPerColumn());
  EXPECT_GT(framesDrawn.load(), kResets);
}

} // namespace
} // namespace tes::control
