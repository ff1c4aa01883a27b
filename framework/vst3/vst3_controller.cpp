// The edit-controller side of IPlugVST3: what the host asks about parameters.
#include <cmath>

#include "framework/vst3/iplug_vst3.h"

namespace iplug {
namespace {

constexpr const char* kBypassTitle = "Bypass";

// Values of 0.5 and above mean on. For example, 0.49 gives 0.0 and 0.5 gives 1.0.
double BypassValue(double normalized) noexcept { return normalized >= 0.5 ? 1.0 : 0.0; }

} // namespace

bool IPlugVST3::GetParamInfo(int index, VST3ParamInfo& info) const {
  // The plug-in's own parameters are checked first; only an index with no parameter can be the
  // bypass.
  if (const IParam* param = ParamAt(index)) {
    info.id = index;
    info.title = param->Name();
    info.units = param->GetLabel();
    // A stepped parameter with a positive step gets range divided by step, rounded. For example, a
    // range of 10 with a step of 0.5 gives 20. Anything else is continuous (0).
    info.stepCount = param->IsStepped() && param->GetStep() > 0.0
                         ? static_cast<int>(std::lround(param->GetRange() / param->GetStep()))
                         : 0;
    info.defaultNormalized = param->GetDefault(true);
    info.canAutomate = param->CanAutomate();
    info.isBypass = false;
    return true;
  }
  if (index == BypassParamId()) {
    // The host bypass has no IParam, so it is described by a fixed record.
    info = VST3ParamInfo{index, kBypassTitle, "", 1, 0.0, true, true};
    return true;
  }
  return false;
}

double IPlugVST3::GetParamNormalized(int paramId) const noexcept {
  if (const IParam* param = ParamAt(paramId))
    return param->GetNormalized();
  if (paramId == BypassParamId())
    return HostBypassed() ? 1.0 : 0.0;
  return 0.0;
}

bool IPlugVST3::SetParamNormalized(int paramId, double normalized) noexcept {
  // NaN is refused here; infinities are already stopped by the adapter's isfinite check.
  if (std::isnan(normalized))
    return false;
  if (IParam* param = ParamAt(paramId)) {
    param->SetNormalized(normalized);
    // The editor hears of the change, tagged as coming from the host.
    NotifyUIOfParamChange(paramId, ParamSource::kHost);
    return true;
  }
  if (paramId == BypassParamId()) {
    // The bypass state is kept only as a flag, so 0.5 or more is bypassed.
    hostBypassed.store(normalized >= 0.5, std::memory_order_relaxed);
    return true;
  }
  return false;
}

std::string IPlugVST3::GetParamStringByValue(int paramId, double normalized) const {
  if (const IParam* param = ParamAt(paramId))
    return param->GetDisplayText(normalized, true);
  if (paramId == BypassParamId())
    return BypassValue(normalized) > 0.0 ? "on" : "off";
  return {};
}

std::optional<double> IPlugVST3::GetParamValueByString(int paramId, std::string_view text) const {
  if (const IParam* param = ParamAt(paramId)) {
    if (const std::optional<double> value = param->StringToValue(text))
      return param->ToNormalized(*value);
    return std::nullopt;
  }
  if (paramId == BypassParamId()) {
    // Only these exact strings are accepted, the same "on"/"off" that getParamStringByValue
    // writes, so a round trip works. "On" or "yes" answers nullopt.
    if (text == "on" || text == "1")
      return 1.0;
    if (text == "off" || text == "0")
      return 0.0;
  }
  return std::nullopt;
}

double IPlugVST3::NormalizedParamToPlain(int paramId, double normalized) const noexcept {
  if (const IParam* param = ParamAt(paramId))
    return param->FromNormalized(normalized);
  if (paramId == BypassParamId())
    return BypassValue(normalized);
  // An unknown id passes the value through unchanged.
  return normalized;
}

double IPlugVST3::PlainParamToNormalized(int paramId, double plain) const noexcept {
  if (const IParam* param = ParamAt(paramId))
    return param->ToNormalized(plain);
  // For the bypass, plain and normalised are the same two values, 0 and 1.
  if (paramId == BypassParamId())
    return BypassValue(plain);
  return plain;
}

} // namespace iplug
