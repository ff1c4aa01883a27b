/*
 * Defines the host parameters from the shared table and turns their values into the DSP units'
 * messages. On the audio thread, OnParamChange reads each parameter's delivered value and sends
 * the drive gain, every model's threshold, and the active model's output gain, timing and
 * saturation. SendOutputGain forwards only the gain of the stored gain mode. UpdateOutputGain,
 * callable from any thread, records a change of that mode's parameter, so the gain reaches the DSP
 * through the same route at the next block. OnParamChangeUI only fits the output oscilloscope's
 * range.
 */
#include <cmath>

#include "plugin/orvane.h"
#include "plugin/param_conversions.h"

namespace tes {

// Parameter k is defined from table row k, so the ParamIndex values and the table's row order must
// agree.
void Orvane::InitParameters() {
  for (int k = 0; k < kNumParams; ++k) {
    const ParamInfo& entry = kParamTable[static_cast<std::size_t>(k)];
    GetParam(k)->Define(entry.name.data(), entry.defaultValue, entry.minValue, entry.maxValue, entry.step,
                        entry.unitLabel.data(), iplug::IParam::kFlagsNone, "", iplug::IParam::ShapeLinear{},
                        entry.unitCode, nullptr);
  }
}

double Orvane::ParamValue(ParamIndex index) const noexcept { return GetParam(index)->Value(); }

double Orvane::DeliveredValue(ParamIndex index) const noexcept { return DeliveredParamValue(index); }

// The audio thread is the units' own consumer: messages are handled at once, never queued.
void Orvane::OnParamChange(int paramIdx, iplug::ParamSource /*source*/, int /*sampleOffset*/) {
  dsp::Halcyon* model = ActiveModel();
  switch (paramIdx) {
  case kParamDrive:
    driveGain.HandleMessage(dsp::SetGain<double>{DecibelsToGainExp(DeliveredValue(kParamDrive))});
    break;
  case kParamThreshold:
    // Every model takes the threshold, while the other model messages go only to the active one;
    // the normalize gain is normalize minus threshold, so it is sent again.
    for (dsp::Halcyon& each : models) {
      each.HandleMessage(dsp::SetThreshold<double>{DecibelsToGainPow(DeliveredValue(kParamThreshold))});
    }
    SendOutputGain(kGainModeNormalize);
    break;
  case kParamNormalize:
    SendOutputGain(kGainModeNormalize);
    break;
  case kParamCompensate:
    SendOutputGain(kGainModeCompensate);
    break;
  case kParamPreserve:
    UpdateLimiterTiming();
    break;
  case kParamSaturate:
    if (model != nullptr) {
      model->HandleMessage(dsp::SaturationAmount{SaturationFromPercent(DeliveredValue(kParamSaturate))});
    }
    break;
  default:
    break;
  }
}

void Orvane::UpdateLimiterTiming() noexcept {
  dsp::Halcyon* model = ActiveModel();
  if (model == nullptr) {
    return;
  }
  // At 50% preserve this gives 2.5 ms attack, 1.5 ms hold and 125 ms release, converted at the
  // framework's SampleRate().
  const LimiterTiming timing = LimiterTimingFor(DeliveredValue(kParamPreserve), SampleRate());
  model->HandleMessage(dsp::SetAttackSamples{timing.attackSamples});
  model->HandleMessage(dsp::SetReleaseSamples{timing.releaseSamples});
  model->HandleMessage(dsp::SetHoldSamples{timing.holdSamples});
}

// The output gain follows the parameters of the stored mode: a change of them reaches the DSP as theirs does.
void Orvane::UpdateOutputGain(int mode) noexcept {
  // Recording the mode's own parameter makes OnParamChange see it at the next block, where
  // SendOutputGain runs on the audio thread; any other mode records nothing.
  if (mode == kGainModeNormalize) {
    ParamChanges().Record(kParamNormalize, iplug::ParamSource::kUI);
  } else if (mode == kGainModeCompensate) {
    ParamChanges().Record(kParamCompensate, iplug::ParamSource::kUI);
  }
}

void Orvane::SendOutputGain(int mode) noexcept {
  dsp::Halcyon* model = ActiveModel();
  // A change to the other mode's parameter leaves the current output gain untouched.
  if (model == nullptr || mode != settings.gain_mode.load()) {
    return;
  }
  if (mode == kGainModeNormalize) {
    // For example, normalize -1 dB with threshold -6 dB gives +5 dB, a factor of about 1.778.
    model->HandleMessage(dsp::SetOutputGain<double>{
        DecibelsToGainPow(DeliveredValue(kParamNormalize) - DeliveredValue(kParamThreshold))});
  } else if (mode == kGainModeCompensate) {
    model->HandleMessage(dsp::SetOutputGain<double>{DecibelsToGainExp(DeliveredValue(kParamCompensate))});
  }
}

void Orvane::OnParamChangeUI(int paramIdx, iplug::ParamSource /*source*/) {
  if (Graphics() == nullptr) {
    return; // the editor sets the range itself when it opens
  }
  const int mode = settings.gain_mode.load();
  double outputLevelDb = 0.0;
  // In compensate mode the output level is threshold plus compensation, for example -1 + 3 = 2 dB.
  if ((paramIdx == kParamThreshold || paramIdx == kParamCompensate) && mode == kGainModeCompensate) {
    outputLevelDb = ParamValue(kParamThreshold) + ParamValue(kParamCompensate);
  } else if (paramIdx == kParamNormalize && mode == kGainModeNormalize) {
    outputLevelDb = ParamValue(kParamNormalize);
  } else {
    return;
  }
  // For 2 dB this gives 10^(3/20), about 1.413.
  ShowOutputScopeRange(std::pow(10.0, (outputLevelDb + 1.0) * 0.05)); // 1 dB of headroom above the output level
}

} // namespace tes
