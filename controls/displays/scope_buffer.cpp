#include "controls/displays/scope_buffer.h"

#include "controls/displays/display_rate.h"
#include "dsp/min_max.h"
#include "framework/plug/flush_denormals_scope.h"

#include <algorithm>
#include <cmath>

namespace tes::control {

namespace {

// Wider than any window: keeps twice the width in ring pairs far from overflowing.
constexpr std::uint64_t kMaxWidth = 1u << 16;

// The trigger the scopes build: a 20 Hz low-pass, a 1 ms hold and a quiet threshold of 0.0001.
dsp::ZeroCrossTrigger MakeTrigger(double sampleRate) { return dsp::ZeroCrossTrigger(sampleRate, 20.0, 0.001, 0.0001); }

} // namespace

template <std::size_t N>
ScopeBuffer<N>::ScopeBuffer(Feed* scopeFeed, double rate, double maxSpan, double span, std::uint64_t pixels)
    : feed(scopeFeed), sampleRate(IsUsableRate(rate) ? rate : kStandInDisplayRate), maxSpanSec(maxSpan),
      width(std::clamp<std::uint64_t>(pixels, 1, kMaxWidth)), trigger(MakeTrigger(sampleRate)) {
  for (Ring& ring : rings) {
    ring.assign(2 * width, 2 * width, Column{0.0, 0.0});
  }
  SetTimeSpan(span);
}

template <std::size_t N>
bool ScopeBuffer<N>::SetSampleRate(double rate) {
  if (!IsUsableRate(rate)) {
    return false;
  }
  sampleRate = rate;
  trigger.SetSampleRate(rate);
  SetTimeSpan(spanSec);
  return true;
}

template <std::size_t N>
void ScopeBuffer<N>::SetTimeSpan(double seconds) {
  spanSec = std::isfinite(seconds) && seconds >= kMinSpanSec ? seconds : kMinSpanSec;
  spanSamples = spanSec * sampleRate;
  const std::uint64_t perColumn =
      std::max<std::uint64_t>(1, TruncatedCount(std::ceil(spanSamples * 0.5 / static_cast<double>(width))));
  samplesPerColumn.store(perColumn);
  columns = std::max(kMinColumns, TruncatedCount(std::floor(spanSamples / static_cast<double>(perColumn))));
  extraColumns.store(TruncatedCount(std::floor(sampleRate / (static_cast<double>(perColumn) * 10.0))));
  refillRequested.exchange(true);
}

template <std::size_t N>
std::uint64_t ScopeBuffer<N>::WindowColumns() const noexcept {
  return feed->WindowSamples() / samplesPerColumn.load();
}

template <std::size_t N>
bool ScopeBuffer<N>::HasNewColumns() const noexcept {
  const auto perColumn = static_cast<std::int64_t>(std::max<std::uint64_t>(samplesPerColumn.load(), 1));
  return refillRequested.load() || feed->Pending() >= perColumn;
}

template <std::size_t N>
bool ScopeBuffer<N>::PullFeed(const ScopeView& view) {
  const std::uint64_t perColumn = samplesPerColumn.load();
  const std::size_t taken = feed->Drain(columns + extraColumns.load(), perColumn);
  windowLead = feed->WindowSamples() % perColumn;
  const std::uint64_t newColumns = taken / perColumn;
  const std::uint64_t offset = FindWindowOffset(view.channels);

  std::uint64_t count = std::min<std::uint64_t>(columns, newColumns);
  bool refilled = false;
  if (triggerEnabled || refillRequested.load()) {
    count = columns;
    refilled = refillRequested.exchange(false);
  }
  // The shown columns end at column columns + offset of the window, or at its newest column when the feed holds
  // fewer (it shrank since SetTimeSpan laid the columns out).
  const std::uint64_t end = std::min(columns + offset, WindowColumns());
  count = std::min(count, end);
  for (std::size_t c = 0; c < N; ++c) {
    for (std::uint64_t r = count; r >= 1; --r) {
      if (view.dbScale) {
        dsp::AbsMinMax<double> magnitudes;
        DecimateColumn(c, end - r, magnitudes);
      } else {
        dsp::MinMax<double> values;
        DecimateColumn(c, end - r, values);
      }
    }
  }
  return newColumns > 0 || refilled;
}

template <std::size_t N>
std::uint64_t ScopeBuffer<N>::FindWindowOffset(const std::vector<std::uint8_t>& channels) {
  const std::uint64_t extra = extraColumns.load();
  if (!triggerEnabled) {
    return extra;
  }
  const iplug::FlushDenormalsScope flushDenormals; // the trigger's filters ring out towards zero
  trigger.Reset();
  const std::uint64_t perColumn = samplesPerColumn.load();
  // The search runs over the oldest extra columns of the window: the channels listed, summed in list order.
  feed->VisitWindow(windowLead, extra * perColumn, [&](const auto& element) {
    double x = 0.0;
    bool first = true;
    for (const std::uint8_t channel : channels) {
      if (channel >= N) {
        continue;
      }
      const double value = ChannelValue(element, channel);
      x = first ? value : x + value;
      first = false;
    }
    trigger.Process(x);
  });
  if (trigger.IsQuiet() || !trigger.LastCrossing()) {
    return extra;
  }
  return std::min<std::uint64_t>(*trigger.LastCrossing() / perColumn, extra);
}

template class ScopeBuffer<1>;
template class ScopeBuffer<2>;

} // namespace tes::control
