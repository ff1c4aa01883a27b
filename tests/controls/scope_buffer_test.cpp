/*
 * Tests the scope buffer, which decimates samples pulled from a stereo or mono scope feed into one
 * ring of columns per channel. Each column is the pair of lowest and highest value of a fixed run
 * of samples, or of magnitude on a dB view. Its geometry (samples per column, shown columns and
 * extra columns) follows from sample rate, time span and pixel width, and must fit the feed's
 * history. The first pull refills every ring from that history; later pulls decimate only whole
 * new columns. Further tests cover the trigger that picks the shown window, allocation-free
 * pulling, a feed that shrinks before the rate changes, and the denormal-flushing scope.
 */
#include "controls/displays/scope_buffer.h"

#include "allocation_counter.h"
#include "dsp/oversampling.h"
#include "framework/plug/flush_denormals_scope.h"
#include "plugin/orvane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

namespace tes::control {
namespace {

constexpr double kSpan = 2.8;         // what the editor shows
constexpr std::uint64_t kWidth = 432; // every editor scope is 432 points wide

using Column = std::pair<double, double>;

// The newest count columns of one channel's ring, oldest first; count must not exceed the ring's
// size.
template <std::size_t N>
std::vector<Column> Newest(const ScopeBuffer<N>& buffer, std::size_t channel, std::size_t count) {
  const auto& ring = buffer.RingOf(channel);
  return std::vector<Column>(ring.end() - static_cast<std::ptrdiff_t>(count), ring.end());
}

TEST(ScopeBuffer, GeometryAtTheOversampledRatesOfTheHostRates) {
  struct Case {
    double hostRate;
    std::uint64_t samplesPerColumn, columns, extraColumns;
  };
  // Host rates whose rows agree share a geometry: 22050, 44100, 88200 and 176400 Hz all give 863
  // columns of 572 samples, 493,636 samples shown.
  for (const Case c :
       {Case{22050, 572, 863, 30}, Case{32000, 830, 863, 30}, Case{44100, 572, 863, 30}, Case{48000, 623, 862, 30},
        Case{88200, 572, 863, 30}, Case{96000, 623, 862, 30}, Case{176400, 572, 863, 30}, Case{192000, 623, 862, 30}}) {
    const double rate = dsp::OversampledRate(c.hostRate);
    StereoScopeFeed feed(ScopeFeedLength(c.hostRate), {0.0, 0.0});
    const ScopeBuffer<2> buffer(&feed, rate, kSpan, kSpan, kWidth);
    EXPECT_EQ(buffer.SamplesPerColumn(), c.samplesPerColumn) << c.hostRate;
    EXPECT_EQ(buffer.Columns(), c.columns) << c.hostRate;
    EXPECT_EQ(buffer.ExtraColumns(), c.extraColumns) << c.hostRate;
    // The rings hold twice the width, 864 columns, are filled from the start, and a refill stays
    // requested until the first pull.
    EXPECT_EQ(buffer.RingOf(0).capacity(), 2 * kWidth);
    EXPECT_EQ(buffer.RingOf(1).size(), 2 * kWidth);
    EXPECT_TRUE(buffer.RefillRequested());
  }
}

TEST(ScopeBuffer, TheWindowFitsTheFeedAtEveryHostRate) {
  MonoScopeFeed feed(16, 1.0);
  // One buffer is reused across every integer host rate from 8 kHz to 384 kHz; after each change
  // the shown plus extra columns must fit the feed length for that host rate, and the column count
  // must stay between 2 and twice the width.
  for (const std::uint64_t width : {std::uint64_t{1}, std::uint64_t{80}, kWidth, std::uint64_t{1040}}) {
    ScopeBuffer<1> buffer(&feed, 48000.0, kSpan, kSpan, width);
    for (int hostRate = 8000; hostRate <= 384000; hostRate += 1) {
      ASSERT_TRUE(buffer.SetSampleRate(dsp::OversampledRate(hostRate)));
      const std::uint64_t window = (buffer.Columns() + buffer.ExtraColumns()) * buffer.SamplesPerColumn();
      ASSERT_LE(window, ScopeFeedLength(hostRate)) << hostRate << " Hz, width " << width;
      ASSERT_LE(buffer.Columns(), 2 * width) << hostRate << " Hz, width " << width;
      ASSERT_GE(buffer.Columns(), 2u);
    }
  }
}

TEST(ScopeBuffer, SpansBelowAMillisecondAreAMillisecond) {
  StereoScopeFeed feed(1000, {0.0, 0.0});
  ScopeBuffer<2> buffer(&feed, 192000.0, kSpan, kSpan, kWidth);
  for (const double span :
       {0.0, -1.0, 0.0005, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    // Zero, negative, sub-millisecond, NaN and infinite spans all become 1 ms, which at 192 kHz is
    // 192 samples: 192 columns of one sample.
    buffer.SetTimeSpan(span);
    EXPECT_EQ(buffer.SpanSec(), 0.001) << span;
    EXPECT_EQ(buffer.SamplesPerColumn(), 1u);
    EXPECT_EQ(buffer.Columns(), 192u);
  }
}

TEST(ScopeBuffer, UnusableRatesAndWidthsAreRefusedOrClamped) {
  StereoScopeFeed feed(1000, {0.0, 0.0});
  // A zero rate and a zero width in the constructor still give a usable buffer, one pixel wide
  // with two columns.
  ScopeBuffer<2> buffer(&feed, 0.0, kSpan, kSpan, 0);
  EXPECT_EQ(buffer.SampleRate(), kStandInDisplayRate);
  EXPECT_EQ(buffer.Width(), 1u);
  EXPECT_EQ(buffer.Columns(), 2u);
  for (const double rate :
       {0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    // Each refused rate returns false and leaves the rate as the constructor set it.
    EXPECT_FALSE(buffer.SetSampleRate(rate));
    EXPECT_EQ(buffer.SampleRate(), kStandInDisplayRate);
  }
  // A span far shorter than a column: still two columns, so that a trace has a segment to draw.
  ASSERT_TRUE(buffer.SetSampleRate(100.0));
  // At 100 Hz a 1 ms span is a tenth of a sample.
  buffer.SetTimeSpan(0.001);
  EXPECT_EQ(buffer.Columns(), 2u);
  EXPECT_EQ(buffer.SamplesPerColumn(), 1u);
}

TEST(ScopeBuffer, FirstPullShowsTheFeedsHistory) {
  // Feeds start filled with their initial value, so the first pull, which also clears the refill
  // request, must turn that history into columns of (0, 0) and (1, 1) in both scales.
  StereoScopeFeed stereo(ScopeFeedLength(44100), {0.0, 0.0});
  MonoScopeFeed reduction(ScopeFeedLength(44100), 1.0);
  const double rate = dsp::OversampledRate(44100);
  for (const bool db : {false, true}) {
    ScopeBuffer<2> input(&stereo, rate, kSpan, kSpan, kWidth);
    ScopeBuffer<1> gain(&reduction, rate, kSpan, kSpan, kWidth);
    ScopeView view(2);
    view.dbScale = db;
    input.PullFeed(view);
    gain.PullFeed(view);
    EXPECT_FALSE(input.RefillRequested());
    for (const Column& pair : Newest(input, 1, input.Columns())) {
      ASSERT_EQ(pair, (Column{0.0, 0.0}));
    }
    for (const Column& pair : Newest(gain, 0, gain.Columns())) {
      ASSERT_EQ(pair, (Column{1.0, 1.0}));
    }
  }
}

// A small scope whose columns hold two samples: rate 1000, 4 pixels, 50 extra columns; a span of 16 ms makes
// 8 columns, as many as the rings hold, 15 ms makes 7.
struct SmallScope {
  // Rate and width are fixed at 1000 and 4, so the span alone sets the column count; the feed
  // holds 200 samples, all 0 at first.
  explicit SmallScope(double span = 0.016) : buffer(&feed, 1000.0, span, span, 4) {}

  MonoScopeFeed feed{200, 0.0};
  ScopeBuffer<1> buffer;
  ScopeView view{1};

  void Push(std::initializer_list<double> samples) {
    for (const double x : samples) {
      ASSERT_TRUE(feed.Push(x));
    }
  }
};

TEST(ScopeBuffer, ColumnsAreDecimatedAsValuesOrMagnitudes) {
  struct Case {
    bool db;
    Column expected;
  };
  // Samples -0.5 and 0.25 make one two-sample column: as values its pair is (-0.5, 0.25), as
  // magnitudes (0.25, 0.5).
  for (const Case& c : {Case{false, {-0.5, 0.25}}, Case{true, {0.25, 0.5}}}) {
    SmallScope scope;
    ASSERT_EQ(scope.buffer.SamplesPerColumn(), 2u);
    scope.view.dbScale = c.db;
    // The first pull consumes the refill, so the second takes only the pushed column.
    scope.buffer.PullFeed(scope.view);
    scope.Push({-0.5, 0.25});
    scope.buffer.PullFeed(scope.view);
    EXPECT_EQ(scope.buffer.RingOf(0).back(), c.expected) << c.db;
  }
}

TEST(ScopeBuffer, OnlyWholeColumnsAreTaken) {
  StereoScopeFeed feed(ScopeFeedLength(44100), {0.0, 0.0});
  ScopeBuffer<2> buffer(&feed, dsp::OversampledRate(44100), kSpan, kSpan, kWidth);
  ASSERT_EQ(buffer.SamplesPerColumn(), 572u);
  const ScopeView view(2);
  buffer.PullFeed(view);
  const std::vector<Column> before = Newest(buffer, 0, 2 * kWidth);

  // 571 samples are one short of a 572-sample column: the pull leaves them pending and the ring
  // unchanged.
  for (int i = 0; i < 571; ++i) {
    feed.Push({0.5, -0.5});
  }
  buffer.PullFeed(view);
  EXPECT_EQ(feed.Pending(), 571);
  EXPECT_EQ(Newest(buffer, 0, 2 * kWidth), before);

  // 573 more make 1144 = 2 × 572, exactly two columns, so nothing stays pending.
  for (int i = 0; i < 573; ++i) {
    feed.Push({0.5, -0.5});
  }
  buffer.PullFeed(view);
  EXPECT_EQ(feed.Pending(), 0);
  EXPECT_EQ(Newest(buffer, 0, 2), (std::vector<Column>(2, Column{0.5, 0.5})));
  EXPECT_EQ(Newest(buffer, 1, 2), (std::vector<Column>(2, Column{-0.5, -0.5})));
  // The third newest column, index 861 of 864, still comes from the first pull's history.
  EXPECT_EQ(buffer.RingOf(0)[2 * kWidth - 3], (Column{0.0, 0.0}));
}

TEST(ScopeBuffer, ColumnsOfOneSampleArePairsOfThatSample) {
  MonoScopeFeed feed(1000, 0.0);
  ScopeBuffer<1> buffer(&feed, 1000.0, 0.008, 0.008, 4); // 8 samples over 4 pixels: one per column
  ASSERT_EQ(buffer.SamplesPerColumn(), 1u);
  ScopeView view(1);
  buffer.PullFeed(view);
  for (const double x : {-0.75, 0.5, 0.0}) {
    feed.Push(x);
  }
  for (const bool db : {false, true}) {
    view.dbScale = db;
    // The span stays 8 ms; SetTimeSpan recomputes every column from the feed in the mode just set,
    // which is how the oldest column -0.75 becomes 0.75 on the dB view.
    buffer.SetTimeSpan(0.008); // recompute every column in this mode
    buffer.PullFeed(view);
    const std::vector<Column> newest = Newest(buffer, 0, 3);
    const double first = db ? 0.75 : -0.75;
    EXPECT_EQ(newest, (std::vector<Column>{{first, first}, {0.5, 0.5}, {0.0, 0.0}})) << db;
  }
}

TEST(ScopeBuffer, AFrameFarBehindDecimatesOnlyTheNewestColumns) {
  // A 15 ms span gives 7 columns of 2 samples, one fewer than the ring's 8.
  SmallScope scope(0.015);
  scope.buffer.PullFeed(scope.view);
  const std::uint64_t columns = scope.buffer.Columns();
  ASSERT_EQ(columns + 1, scope.buffer.RingOf(0).capacity());
  // Three times as many columns as are shown, numbered by their samples.
  for (std::uint64_t k = 0; k < 3 * columns; ++k) {
    // Column k holds the samples k and k + 0.5, so its decimated pair names it.
    scope.Push({static_cast<double>(k), static_cast<double>(k) + 0.5});
  }
  scope.buffer.PullFeed(scope.view);
  // Of 21 new columns only the newest 7, numbered 14 to 20, are decimated; the slot before them
  // still holds the first pull's (0, 0).
  const std::vector<Column> newest = Newest(scope.buffer, 0, columns + 1);
  EXPECT_EQ(newest.front(), (Column{0.0, 0.0})); // from the first pull: nothing older was decimated
  for (std::uint64_t j = 0; j < columns; ++j) {
    const double k = static_cast<double>(2 * columns + j);
    EXPECT_EQ(newest[j + 1], (Column{k, k + 0.5}));
  }
}

TEST(ScopeBuffer, PullingAllocatesNothing) {
  StereoScopeFeed feed(ScopeFeedLength(48000), {0.0, 0.0});
  ScopeBuffer<2> buffer(&feed, dsp::OversampledRate(48000), kSpan, kSpan, kWidth);
  ScopeView view(2);
  view.dbScale = true;
  for (int i = 0; i < 3200; ++i) {
    feed.Push({0.25, -0.25});
  }
  // Counts allocations from here on, across the refill, an ordinary pull and a pull with the
  // trigger on.
  test::AllocationGuard guard;
  buffer.PullFeed(view); // the refill
  buffer.PullFeed(view);
  buffer.EnableTrigger(true);
  buffer.PullFeed(view);
  EXPECT_EQ(guard.Count(), 0u);
}

// The shown window's first sample, counted from the first sample pushed.
template <std::size_t N>
double ShownStart(ScopeBuffer<N>& buffer, const ScopeFeedFor<N>& feed, double pushedSoFar) {
  // The feed's window begins at pushedSoFar less the pending samples and the window's length, and
  // the offset is added in samples; with 16-sample columns and an offset of 30, the shown start
  // lies 480 samples into the window.
  const std::uint64_t offset = buffer.FindWindowOffset({0});
  return pushedSoFar - static_cast<double>(feed.Pending()) - static_cast<double>(feed.WindowSamples()) +
         static_cast<double>(offset * buffer.SamplesPerColumn());
}

TEST(ScopeBuffer, TheTriggerHoldsASineStill) {
  constexpr double kRate = 48000.0;
  // About 1066.7 samples per period, so each 800-sample frame moves the sine on by three quarters
  // of a period.
  constexpr double kPeriod = kRate / 45.0; // samples
  constexpr int kFrameSamples = 800;       // a 60th of a second: not a whole number of periods
  struct Spread {
    double lowest = 1e9, highest = -1e9;
  };
  const auto phaseSpread = [&](bool trigger) {
    MonoScopeFeed feed(ScopeFeedLength(kRate), 0.0);
    // 0.28 s at 48 kHz is 13,440 samples.
    ScopeBuffer<1> buffer(&feed, kRate, 0.28, 0.28, kWidth);
    buffer.EnableTrigger(trigger);
    const ScopeView view(1);
    Spread spread;
    double pushed = 0.0;
    for (int frame = 0; frame < 80; ++frame) {
      for (int i = 0; i < kFrameSamples; ++i, pushed += 1.0) {
        feed.Push(0.5 * std::sin(2.0 * std::numbers::pi * pushed / kPeriod));
      }
      buffer.PullFeed(view);
      if (frame >= 30) { // once the sine fills the window
        // The shown start's phase within a period; the spread is its range over the last 50
        // frames.
        const double phase = std::fmod(ShownStart(buffer, feed, pushed), kPeriod);
        spread.lowest = std::min(spread.lowest, phase);
        spread.highest = std::max(spread.highest, phase);
      }
    }
    return spread.highest - spread.lowest;
  };
  // A column is 16 samples here: the trigger's window starts within a column of the same phase.
  EXPECT_LE(phaseSpread(true), 16.0);
  // Without the trigger the start drifts by three quarters of a period each frame, so the phases
  // spread over more than half a period.
  EXPECT_GT(phaseSpread(false), kPeriod / 2.0);
}

TEST(ScopeBuffer, TheTriggerFallsBackToTheNewestWindow) {
  struct Case {
    const char* signal;
    double value;
  };
  // A silent or constant positive signal has no crossing to find, so the offset falls back to
  // ExtraColumns, the newest window.
  for (const Case c : {Case{"silence", 0.0}, Case{"positive, no crossing", 0.5}}) {
    MonoScopeFeed feed(ScopeFeedLength(48000.0), c.value);
    ScopeBuffer<1> buffer(&feed, 48000.0, 0.28, 0.28, kWidth);
    buffer.EnableTrigger(true);
    buffer.PullFeed(ScopeView(1));
    EXPECT_EQ(buffer.FindWindowOffset({0}), buffer.ExtraColumns()) << c.signal;
  }
  MonoScopeFeed feed(ScopeFeedLength(48000.0), 0.0);
  ScopeBuffer<1> buffer(&feed, 48000.0, 0.28, 0.28, kWidth);
  EXPECT_EQ(buffer.FindWindowOffset({0}), buffer.ExtraColumns()); // trigger off
}

TEST(ScopeBuffer, AShrunkFeedShowsWhatItHoldsUntilTheNextRate) {
  constexpr double kRate = 100000.0; // oversampled twice
  StereoScopeFeed feed(ScopeFeedLength(kRate), {0.0, 0.0});
  ScopeBuffer<2> buffer(&feed, dsp::OversampledRate(kRate), kSpan, kSpan, kWidth);
  const ScopeView view(2);
  buffer.PullFeed(view);

  // The host resets at 22050 Hz: the feed shrinks before the editor hears of the new rate.
  constexpr double kNewRate = 22050.0 * 8;
  // The feed shrinks to the 22050 Hz length while the buffer keeps the old rate's geometry, so its
  // window no longer fits the history.
  feed.Resize(ScopeFeedLength(22050.0));
  ASSERT_LT(feed.HistorySize(), (buffer.Columns() + buffer.ExtraColumns()) * buffer.SamplesPerColumn());
  for (std::size_t i = 0; i < 5 * buffer.SamplesPerColumn(); ++i) {
    feed.Push({0.25, 0.25});
  }
  buffer.PullFeed(view);
  // Whole columns the shrunk feed's window holds: fewer than the buffer shows, yet the five newest
  // pushed columns still arrive.
  const std::uint64_t held = feed.WindowSamples() / buffer.SamplesPerColumn();
  EXPECT_LT(held, buffer.Columns());
  EXPECT_EQ(Newest(buffer, 0, 5), (std::vector<Column>(5, Column{0.25, 0.25})));

  // At 22050 × 8 = 176,400 Hz the window fits the shrunk history, and the next pull fills it
  // whole.
  ASSERT_TRUE(buffer.SetSampleRate(kNewRate));
  EXPECT_LE((buffer.Columns() + buffer.ExtraColumns()) * buffer.SamplesPerColumn(), feed.HistorySize());
  buffer.PullFeed(view);
  EXPECT_EQ(feed.WindowSamples(), (buffer.Columns() + buffer.ExtraColumns()) * buffer.SamplesPerColumn());
}

TEST(FlushDenormalsScope, FlushesWhileAliveAndRestoresTheWholeWord) {
  // Reads the SSE control and status word (MXCSR), which the scope changes.
  const auto word = [] { return _mm_getcsr(); };
  const std::uint32_t before = word();
  try {
    const iplug::FlushDenormalsScope scope;
    // Both bits of the mask must be set while the scope is alive.
    EXPECT_EQ(word() & 0x8040u, 0x8040u);
    volatile double tiny = std::numeric_limits<double>::min();
    volatile double half = tiny / 2.0; // a denormal result, flushed
    EXPECT_EQ(half, 0.0);
    // Throwing leaves the scope by unwinding; afterwards the whole word, not just the flush bits,
    // must equal its earlier value.
    throw 1;
  } catch (int) {
  }
  EXPECT_EQ(word(), before);
}

} // namespace
} // namespace tes::control
