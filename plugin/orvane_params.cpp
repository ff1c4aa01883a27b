#include <cmath>

#include "plugin/orvane.h"
#include "plugin/param_conversions.h"

namespace tes {
namespace {

// Inside the host's audio callback the audio thread is the model's own consumer, so a change applies at
// once, after what other threads queued before it; queueing it would register the audio thread with the
// queue, which allocates.
template <class Message>
void SendToModel(dsp::Halcyon& model, const Message& message, bool inAudioCallback) noexcept {
  if (inAudioCallback) {
    model.DrainMessages();
    model.HandleMessage(message);
  } else {
    model.PushMessage(message);
  }
}

} // namespace

void Orvane::InitParameters() {
  for (int k = 0; k < kNumParams; ++k) {
    const ParamInfo& entry = kParamTable[static_cast<std::size_t>(k)];
    GetParam(k)->Define(entry.name.data(), entry.defaultValue, entry.minValue, entry.maxValue, entry.step,
                        entry.unitLabel.data(), iplug::IParam::kFlagsNone, "", iplug::IParam::ShapeLinear{},
                        entry.unitCode, nullptr);
  }
}

double Orvane::ParamValue(ParamIndex index) const noexcept { return GetParam(index)->Value(); }

void Orvane::OnParamChange(int paramIdx, iplug::ParamSource source, int /*sampleOffset*/) {
  // Editor changes may meet a rebuild on the host thread; host changes arrive on the audio thread, which
  // never runs during a rebuild and must not lock.
  std::unique_lock<std::recursive_mutex> lock(dspMutex, std::defer_lock);
  if (source == iplug::ParamSource::kUI) {
    lock.lock();
  }
  dsp::Halcyon* model = ActiveModel();
  switch (paramIdx) {
  case kParamDrive:
    driveGain.PushMessage(dsp::SetGain<double>{DecibelsToGainExp(ParamValue(kParamDrive))});
    break;
  case kParamThreshold:
    for (dsp::Halcyon& each : models) {
      SendToModel(each, dsp::SetThreshold<double>{DecibelsToGainPow(ParamValue(kParamThreshold))}, InAudioCallback());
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
      SendToModel(*model, dsp::SaturationAmount{SaturationFromPercent(ParamValue(kParamSaturate))}, InAudioCallback());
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
  const LimiterTiming timing = LimiterTimingFor(ParamValue(kParamPreserve), SampleRate());
  const bool onAudioThread = InAudioCallback();
  SendToModel(*model, dsp::SetAttackSamples{timing.attackSamples}, onAudioThread);
  SendToModel(*model, dsp::SetReleaseSamples{timing.releaseSamples}, onAudioThread);
  SendToModel(*model, dsp::SetHoldSamples{timing.holdSamples}, onAudioThread);
}

void Orvane::UpdateOutputGain(int mode) {
  const std::scoped_lock lock(dspMutex);
  SendOutputGain(mode);
}

void Orvane::SendOutputGain(int mode) noexcept {
  dsp::Halcyon* model = ActiveModel();
  if (model == nullptr || mode != settings.gain_mode.load()) {
    return;
  }
  if (mode == kGainModeNormalize) {
    SendToModel(
        *model,
        dsp::SetOutputGain<double>{DecibelsToGainPow(ParamValue(kParamNormalize) - ParamValue(kParamThreshold))},
        InAudioCallback());
  } else if (mode == kGainModeCompensate) {
    SendToModel(*model, dsp::SetOutputGain<double>{DecibelsToGainExp(ParamValue(kParamCompensate))}, InAudioCallback());
  }
}

void Orvane::OnParamChangeUI(int paramIdx, iplug::ParamSource /*source*/) {
  if (Graphics() == nullptr) {
    return; // the editor sets the range itself when it opens
  }
  const int mode = settings.gain_mode.load();
  double outputLevelDb = 0.0;
  if ((paramIdx == kParamThreshold || paramIdx == kParamCompensate) && mode == kGainModeCompensate) {
    outputLevelDb = ParamValue(kParamThreshold) + ParamValue(kParamCompensate);
  } else if (paramIdx == kParamNormalize && mode == kGainModeNormalize) {
    outputLevelDb = ParamValue(kParamNormalize);
  } else {
    return;
  }
  ShowOutputScopeRange(std::pow(10.0, (outputLevelDb + 1.0) * 0.05)); // 1 dB of headroom above the output level
}

} // namespace tes
