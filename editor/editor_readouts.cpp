/*
 * Pushes plug-in state that has no parameter of its own into the open window's controls, each
 * found by its tag. Every entry point obtains the plug-in by casting the window's delegate and
 * returns quietly when that cast fails or the control is absent. The gain mode decides which
 * output knob is drawn at full weight and, once stored, the output scope's range. The latency
 * readout is formatted without locale so the decimal point stays a point.
 */
#include "editor/editor_readouts.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

#include "controls/displays/oscilloscope.h"
#include "controls/text_control.h"
#include "editor/control_tags.h"
#include "editor/editor_controls.h"
#include "plugin/orvane.h"

namespace tes {
namespace {

using iplug::igraphics::IGraphics;

// Blend weights: the knob of the active gain mode at full opacity, the other at half.
constexpr float kLiveKnobWeight = 1.f;
constexpr float kIdleKnobWeight = 0.5f;

// The output scope's half range for an output level in dB: 1 dB of headroom above it.
double OutputRangeFor(double levelDb) { return std::pow(10.0, (levelDb + 1.0) * 0.05); }

void SetKnobWeight(IGraphics& graphics, int tag, float weight) {
  // A missing tag leaves the weight untouched.
  if (auto* knob = ControlWithTag<control::ControlBase>(graphics, tag)) {
    // Through the fades: a page fading out or hidden brings this weight back when it returns.
    knob->SetFadedInBlendWeight(weight);
    knob->SetDirty(false);
  }
}

} // namespace

void SetOutputScopeRange(IGraphics& graphics, double range) {
  if (auto* scope = ControlWithTag<control::Oscilloscope<2>>(graphics, kTagOutputScope)) {
    // The range is symmetric around zero, for example ±1.122 for a 0 dB level.
    scope->SetYRange(-range, range);
    scope->SetDirty(false);
  }
}

void UpdateGainModeDisplay(IGraphics& graphics, int gainMode) {
  auto* plugin = dynamic_cast<Orvane*>(graphics.GetDelegate());
  if (plugin == nullptr) {
    return;
  }
  auto* modeSwitch = ControlWithTag<control::ControlBase>(graphics, kTagGainMode);
  // The scope range follows only a mode the plug-in has already stored while a window is open; an
  // unstored mode still updates the text and weights.
  const bool stored = plugin->Graphics() != nullptr && plugin->Settings().gain_mode.load() == gainMode;
  if (gainMode == kGainModeNormalize || gainMode == kGainModeCompensate) {
    const bool normalize = gainMode == kGainModeNormalize;
    if (stored) {
      // Normalize uses its own level; compensate uses threshold plus compensation. For example, a
      // -3 dB normalize level gives a range of 10^(-2·0.05) ≈ 0.794.
      const double levelDb =
          normalize ? plugin->GetParam(kParamNormalize)->Value()
                    : plugin->GetParam(kParamThreshold)->Value() + plugin->GetParam(kParamCompensate)->Value();
      SetOutputScopeRange(graphics, OutputRangeFor(levelDb));
    }
    if (modeSwitch != nullptr) {
      modeSwitch->SetValueText(normalize ? "normalize" : "compensate");
    }
    // Both calls run on every mode switch, so exactly one of the two knobs is live.
    SetKnobWeight(graphics, normalize ? kTagNormalize : kTagCompensate, kLiveKnobWeight);
    SetKnobWeight(graphics, normalize ? kTagCompensate : kTagNormalize, kIdleKnobWeight);
  }
  if (modeSwitch != nullptr) {
    modeSwitch->SetDirty(false);
  }
}

std::string LatencyText(double samples, double sampleRate) {
  // Written as !(sampleRate > 0) so that NaN fails too.
  if (!(sampleRate > 0.0) || !std::isfinite(sampleRate)) {
    return "latency: - ms";
  }
  // Not through a stream or printf: the host's locale must not turn the decimal point into a comma.
  char number[64];
  // With one fixed decimal, 64 samples at 48000 Hz gives 1.333…, written as "1.3"; a value too
  // long for the 64-byte buffer makes to_chars report an error.
  const auto written =
      std::to_chars(number, number + sizeof number, samples * 1000.0 / sampleRate, std::chars_format::fixed, 1);
  if (written.ec != std::errc{}) {
    return "latency: - ms";
  }
  return "latency: " + std::string(number, written.ptr) + " ms";
}

void UpdateLatencyText(IGraphics& graphics, int modelIndex) {
  auto* plugin = dynamic_cast<Orvane*>(graphics.GetDelegate());
  if (plugin == nullptr) {
    return;
  }
  // An index without a model gives no value, and the text is then left as it was.
  const std::optional<ModelLatency> latency = plugin->LatencyOfModel(modelIndex);
  auto* text = ControlWithTag<control::TextControl>(graphics, kTagLatency);
  if (!latency || text == nullptr) {
    return;
  }
  text->SetText(LatencyText(static_cast<double>(latency->samples), latency->sampleRate).c_str());
  text->SetDirty(false);
}

} // namespace tes
