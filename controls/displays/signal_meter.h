#pragma once

#include "controls/control_base.h"
#include "controls/displays/meter_ballistics.h"
#include "controls/displays/scope_feed_reading.h"

#include <array>
#include <cstddef>
#include <string>

namespace tes::control {

// A stereo peak meter: two bars of the level in dB between a floor and a top, a hold line per channel, a mark
// at 0 dB and a read-out of the held peak (one for both channels in the meter style). Each draw drains its feed
// and runs the ballistics once for every sample that arrived, oldest first; no samples (a bypassed plug-in, a
// closed editor) leave it where it was.
//
// UI thread only; the plug-in's rate changes reach it through the editor's UI task queue. The feed outlives
// the meter.
template <std::size_t Channels>
class SignalMeter final : public ControlBase {
public:
  static_assert(Channels == 2, "laid out as two bars side by side");

  // sampleRate: the feed's (oversampled) rate; one that is not finite and above 0 starts at kStandInDisplayRate.
  SignalMeter(const Rect& bounds, StereoScopeFeed* feed, double sampleRate,
              const std::array<std::string, Channels>& labels);

  // See MeterBallistics: each refuses values that would divide by zero or overflow.
  void SetSampleRate(double fs) noexcept { ballistics.SetSampleRate(fs); }
  void SetLevelRange(double floorDb, double topDb) noexcept { ballistics.SetLevelRange(floorDb, topDb); }
  void SetRiseRate(double dbPerSecond) noexcept { ballistics.SetRiseRate(dbPerSecond); }
  void SetPeakHold(double ms) noexcept { ballistics.SetPeakHold(ms); }
  void ProcessSample(const std::array<double, Channels>& sample) noexcept { ballistics.ProcessSample(sample); }

  void OnInit() override;
  void Draw(IGraphics& g) override;
  // A shown meter is drawn, and drains its feed, when samples wait in it (and when marked dirty): the ballistics
  // move only with samples.
  bool IsDirty() override { return !IsHidden() && (mDirty || feed->Pending() > 0); }

  const MeterBallistics<Channels>& Ballistics() const noexcept { return ballistics; }
  const Rect& BarRect(std::size_t c) const noexcept { return barRects[c]; }
  const Rect& ChannelLabelRect(std::size_t c) const noexcept { return labelRects[c]; }
  const Rect& ReadoutRect(std::size_t c) const noexcept { return readoutRects[c]; }

private:
  // The box of the widest read-out placed in `within`.
  Rect WidestReadout(const Rect& within) const;
  // Runs the ballistics over the samples the feed takes in now; true when there were any.
  bool DrainFeed() noexcept;

  StereoScopeFeed* feed;
  MeterBallistics<Channels> ballistics;
  std::array<std::string, Channels> labels;
  std::array<Rect, Channels> barRects{};
  std::array<Rect, Channels> labelRects{};
  std::array<Rect, Channels> readoutRects{}; // only the first in single read-out mode
};

extern template class SignalMeter<2>;

} // namespace tes::control
