#pragma once

#include "controls/displays/display_rate.h"
#include "controls/displays/scope_feed_reading.h"
#include "controls/displays/scope_view.h"
#include "dsp/zero_cross_trigger.h"

#include <boost/circular_buffer.hpp>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tes::control {

// The display data of one oscilloscope: once per frame it drains the scope's feed and reduces every display
// column of samples to one (min, max) pair per channel, kept in a ring per channel, oldest first.
//
// The span is cut into about two columns per pixel of width; the feed is asked for a tenth of a second more
// (the extra columns), room to choose where the shown window starts: at the newest complete column, or, with
// the trigger on, at the last zero crossing found among the extra columns.
//
// Everything here runs on the UI thread (host-thread rate changes reach the editor through its UI task queue).
// Its geometry is laid out only by SetTimeSpan; a frame never reads beyond what the feed holds, even when the
// feed was resized since (it then shows the newest columns the feed holds until the next SetSampleRate).
template <std::size_t N>
class ScopeBuffer {
public:
  static_assert(N == 1 || N == 2, "a scope shows one or two channels");
  using Feed = ScopeFeedFor<N>;
  using Column = std::pair<double, double>; // (min, max) of one column, of magnitudes on a dB scale
  using Ring = boost::circular_buffer<Column>;

  static constexpr double kMinSpanSec = 0.001;
  static constexpr std::uint64_t kMinColumns = 2; // a trace needs two columns for a segment

  // sampleRate: the feed's; one that is not finite and above 0 starts at kStandInDisplayRate. width: pixels,
  // at least 1 (0 counts as 1). The feed must outlive the buffer.
  ScopeBuffer(Feed* feed, double sampleRate, double maxSpanSec, double spanSec, std::uint64_t width);

  // The feed's rate changed: the trigger's filters follow it and the geometry is laid out again (SetTimeSpan
  // with the current span), which also asks the next pull to recompute every column. A rate that is not finite
  // and above 0 is refused: nothing changes and the answer is false.
  bool SetSampleRate(double rate);

  // Lays out the columns for a span of `seconds` (below 0.001 or not finite: 0.001) and asks the next pull to
  // recompute every column. The rings keep their pairs until then.
  void SetTimeSpan(double seconds);

  // Per frame: drains the feed and appends the columns completed since the last frame (all of them after
  // SetTimeSpan or with the trigger on), of the channels' values or, with view.dbScale, their magnitudes.
  // True when it took a new column or recomputed them all.
  bool PullFeed(const ScopeView& view);
  // True when a pull now would change the columns: a refill is asked for, or a whole column waits in the feed.
  bool HasNewColumns() const noexcept;

  // Where the shown columns start, in columns from the oldest column of the feed's window; never above
  // ExtraColumns(). `channels` are summed for the trigger search.
  std::uint64_t FindWindowOffset(const std::vector<std::uint8_t>& channels);

  // Feeds the samples of window column `column` of `channel` to `accumulator` and appends its result to that
  // channel's ring (a full ring drops its oldest pair).
  template <typename Accumulator>
  void DecimateColumn(std::size_t channel, std::uint64_t column, Accumulator& accumulator);

  // The zero-crossing trigger policy; off unless switched on.
  void EnableTrigger(bool on) noexcept { triggerEnabled = on; }
  bool TriggerEnabled() const noexcept { return triggerEnabled; }

  const Ring& RingOf(std::size_t channel) const noexcept { return rings[channel]; }
  double SampleRate() const noexcept { return sampleRate; }
  double MaxSpanSec() const noexcept { return maxSpanSec; }
  double SpanSec() const noexcept { return spanSec; }
  double SpanSamples() const noexcept { return spanSamples; }
  std::uint64_t Columns() const noexcept { return columns; }
  std::uint64_t Width() const noexcept { return width; }
  std::uint64_t ExtraColumns() const noexcept { return extraColumns.load(); }
  std::uint64_t SamplesPerColumn() const noexcept { return samplesPerColumn.load(); }
  bool RefillRequested() const noexcept { return refillRequested.load(); }
  const dsp::ZeroCrossTrigger& Trigger() const noexcept { return trigger; }

private:
  // Whole columns in the feed's window at its last drain: fewer than asked for when the feed is shorter.
  std::uint64_t WindowColumns() const noexcept;

  Feed* feed;
  double sampleRate;
  double maxSpanSec;
  double spanSec = kMinSpanSec;
  double spanSamples = 0.0;
  std::uint64_t columns = kMinColumns;
  std::uint64_t width;
  std::array<Ring, N> rings;
  dsp::ZeroCrossTrigger trigger;
  bool triggerEnabled = false;
  std::atomic<bool> refillRequested{true};
  std::atomic<std::uint64_t> extraColumns{0};
  std::atomic<std::uint64_t> samplesPerColumn{0};
  // Window samples before its first whole column: 0, unless the feed shrank and clamped the window so that it no
  // longer holds whole columns; the columns then end with its newest sample.
  std::uint64_t windowLead = 0;
};

template <std::size_t N>
template <typename Accumulator>
void ScopeBuffer<N>::DecimateColumn(std::size_t channel, std::uint64_t column, Accumulator& accumulator) {
  const std::uint64_t perColumn = samplesPerColumn.load();
  feed->VisitWindow(windowLead + column * perColumn, perColumn,
                    [&](const auto& element) { accumulator(ChannelValue(element, channel)); });
  rings[channel].push_back(accumulator.GetResult());
}

extern template class ScopeBuffer<1>;
extern template class ScopeBuffer<2>;

} // namespace tes::control
