/*
 * Lays out and draws a stereo peak meter. OnInit places the bars, labels and read-outs, then grows
 * the control's rectangle over everything they paint. Draw first drains the feed through the
 * ballistics. It then paints each bar, its hold line, a 0 dB mark and the read-outs from the
 * ballistics' levels.
 */
#include "controls/displays/signal_meter.h"

#include "controls/displays/meter_readout.h"
#include "framework/graphics/igraphics.h"

#include <algorithm>

namespace tes::control {

template <std::size_t Channels>
SignalMeter<Channels>::SignalMeter(const Rect& bounds, StereoScopeFeed* meterFeed, double sampleRate,
                                   const std::array<std::string, Channels>& channelLabels)
    : ControlBase(bounds, iplug::igraphics::kNoParameter, nullptr, kMeterStyle, ""), feed(meterFeed),
      ballistics(sampleRate), labels(channelLabels) {}

template <std::size_t Channels>
void SignalMeter<Channels>::OnInit() {
  const Rect& w = widgetRect;
  const float gap = style.labelGap;
  // The label strip sits labelGap below the bars and is as high as the label font size.
  labelRect = {w.L, w.B + gap, w.R, w.B + gap + style.labelText.mSize};
  const float half = w.W() * 0.5f;
  const float labelHalf = labelRect.W() * 0.5f;
  for (std::size_t c = 0; c < Channels; ++c) {
    const float offset = static_cast<float>(c);
    // Each bar takes half the width, trimmed by a pixel on both sides: in 40 px, bar 0 spans L+1
    // to L+19 and bar 1 spans L+21 to L+39.
    barRects[c] = {w.L + offset * half + 1.f, w.T, w.L + offset * half + half - 1.f, w.B};
    labelRects[c] = {labelRect.L + offset * labelHalf, labelRect.T, labelRect.L + offset * labelHalf + labelHalf,
                     labelRect.B};
  }
  // The area holds all the meter paints, hold lines at the top of the scale and the widest read-out included, so
  // that a frame repaints it in one pass.
  const auto grown = [](const Rect& r, float by) { return Rect{r.L - by, r.T - by, r.R + by, r.B + by}; };
  const float textReach = IGraphics::TextReach(style.valueText);
  // The bars' box grows by the reach of a 1 px stroke, to hold the hold and 0 dB lines drawn
  // across the bars.
  Rect painted = grown(w, IGraphics::StrokeReach(1.f, {}));
  if (style.showLabel) {
    painted = painted.Union(grown(labelRect, IGraphics::TextReach(style.labelText)));
  }
  if (style.singleReadout) {
    readoutRects[0] = {w.L, w.B, w.R, w.B + style.valueText.mSize};
    // The single read-out sits under the bars and is widened to the widest text, so any value
    // falls inside the repainted area.
    painted = painted.Union(grown(readoutRects[0].Union(WidestReadout(readoutRects[0])), textReach));
  } else {
    // Beside the outer edges of the bars, centred on their bottom, riding up with the hold lines.
    const Rect widest = WidestReadout({});
    // Read-out 0 is moved so that it ends 2 px left of bar 0, at the bars' bottom.
    readoutRects[0] = widest.Translated(barRects[0].L - 2.f - widest.R, barRects[0].B);
    readoutRects[1] = widest.Translated(barRects[1].R + 2.f + widest.R, barRects[1].B);
    for (const Rect& readout : readoutRects) {
      // Draw lifts each read-out by up to one bar height with its hold line. The union with a copy
      // one bar height higher covers every place it can be drawn.
      painted = painted.Union(grown(readout.Union(readout.Translated(0.f, -w.H())), textReach));
    }
  }
  // The control's rectangle becomes the painted area, larger than the bounds it was given.
  // OnResize then runs for the new rectangle.
  mRECT = painted;
  mMouseIsOver = false;
  OnResize();
}

template <std::size_t Channels>
Rect SignalMeter<Channels>::WidestReadout(const Rect& within) const {
  Rect widest;
  // Both candidate texts are measured in the same box and the wider result is kept.
  for (const char* text : {"-99.9", "-Inf"}) {
    Rect box = within;
    GetUI()->MeasureText(style.valueText, text, box);
    if (box.W() > widest.W()) {
      widest = box;
    }
  }
  return widest;
}

template <std::size_t Channels>
bool SignalMeter<Channels>::DrainFeed() noexcept {
  const std::size_t taken = feed->Drain(feed->HistorySize(), 1);
  // The window is the whole history: its last `taken` elements are the new ones (all of it when more arrived
  // than it holds).
  const std::size_t window = feed->WindowSamples();
  // The min covers more samples arriving than the window holds: taken 5000 with a window of 4096
  // visits all 4096 from index 0, oldest first.
  const std::size_t fresh = std::min(taken, window);
  feed->VisitWindow(window - fresh, fresh, [this](const auto& element) {
    std::array<double, Channels> sample{};
    for (std::size_t c = 0; c < Channels; ++c) {
      sample[c] = ChannelValue(element, c);
    }
    ballistics.ProcessSample(sample);
  });
  return taken > 0;
}

template <std::size_t Channels>
void SignalMeter<Channels>::Draw(IGraphics& g) {
  // Samples that arrived while the frame was already under way still change the picture: the frame must know.
  if (DrainFeed()) {
    mDirty = true;
  }
  const Rect& w = widgetRect;
  const float height = w.H();
  const double floorDb = ballistics.FloorDb();
  const double topDb = ballistics.TopDb();
  // This is the height of 0 dB above the bottom: a floor of -60 and a top of +6 give 60/66 of the
  // height.
  const float zeroMark = static_cast<float>(floorDb / (floorDb - topDb) * height);
  double loudestDb = floorDb;
  for (std::size_t c = 0; c < Channels; ++c) {
    if (style.showLabel && !labels[c].empty()) {
      g.DrawText(style.labelText, labels[c].c_str(), labelRects[c], GetBlend());
    }
    const double holdDb = ballistics.ToDb(ballistics.PeakHold(c));
    // The single read-out shows the loudest held peak of the two channels, starting from the
    // floor.
    loudestDb = std::max(loudestDb, holdDb);
    const double levelDb = ballistics.ToDb(ballistics.Level(c));
    const auto levelFraction = static_cast<float>(ballistics.ScaleFraction(levelDb));
    const auto holdFraction = static_cast<float>(ballistics.ScaleFraction(holdDb));
    const Rect& bar = barRects[c];
    g.FillRect(PaletteColor(PaletteRole::kMeterBackground), bar, GetBlend());
    // The level fill rises from the bar's bottom by its fraction of the scale.
    g.FillRect(PaletteColor(PaletteRole::kLevel), {bar.L, bar.B - levelFraction * height, bar.R, bar.B}, GetBlend());
    const float holdY = w.B - holdFraction * height;
    g.DrawLine(PaletteColor(PaletteRole::kLevel), bar.L, holdY, bar.R, holdY, GetBlend(), 1.f);
    const float zeroY = w.B - zeroMark;
    g.DrawLine(PaletteColor(PaletteRole::kOutline), bar.L, zeroY, bar.R, zeroY, GetBlend(), 1.f);
    if (!style.singleReadout) {
      // The read-out is lifted by the hold line's height above the bottom, so it follows the line.
      g.DrawText(style.valueText, MeterReadout(holdDb, floorDb).c_str(),
                 readoutRects[c].Translated(0.f, -holdFraction * height), GetBlend());
    }
  }
  if (style.singleReadout) {
    g.DrawText(style.valueText, MeterReadout(loudestDb, floorDb).c_str(), readoutRects[0], GetBlend());
  }
}

template class SignalMeter<2>;

} // namespace tes::control
