#pragma once

#include <string>

namespace iplug::igraphics {
class IGraphics;
}

namespace tes {

// Plug-in state without a parameter of its own, shown in the open editor. UI thread; `graphics` is the open
// window's, whose delegate is the plug-in. Both rely on the layout's controls and skip one that is missing.

// The gain-mode switch's text, which of "normalize" and "compensate" is drawn at full weight (the other at half,
// still operable), and the output scope's range: the output level of the stored mode plus 1 dB. A mode other
// than 0 and 1 changes nothing but a redraw of the switch.
void UpdateGainModeDisplay(iplug::igraphics::IGraphics& graphics, int gainMode);

// "latency: <ms> ms" for model `modelIndex`, with one decimal, from the latency and the rate the DSP was built
// for; "latency: - ms" while that rate is not a positive number. An index without a model changes nothing.
void UpdateLatencyText(iplug::igraphics::IGraphics& graphics, int modelIndex);

// The latency text for `samples` at `sampleRate`.
std::string LatencyText(double samples, double sampleRate);

// The output scope shows -range..range.
void SetOutputScopeRange(iplug::igraphics::IGraphics& graphics, double range);

} // namespace tes
