// IEditController: parameters by id (the plug-in's parameters, then the host bypass), controller state and
// the editor view.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "framework/vst3/abi/utf16.h"
#include "framework/vst3/vst3_adapter.h"
#include "framework/vst3/vst3_guard.h"
#include "framework/vst3/vst3_plug_view.h"

namespace iplug::vst3 {

using namespace Steinberg;

// Ids are parameter indices. With a count of 5, ids 0 to 4 are known and 5 is not.
bool VST3Adapter::KnownParamId(Vst::ParamID id) const noexcept {
  return id < static_cast<Vst::ParamID>(plug->GetParameterCount());
}

tresult VST3Adapter::setComponentState(IBStream* state) {
  // Processor and controller share one set of parameters: setState has brought them in line already.
  return state == nullptr ? kInvalidArgument : kResultOk;
}

// The controller keeps no state of its own: it writes nothing and accepts whatever it is handed.
tresult VST3Adapter::setControllerState(IBStream* state) { return state == nullptr ? kInvalidArgument : kResultOk; }

tresult VST3Adapter::getControllerState(IBStream* state) { return state == nullptr ? kInvalidArgument : kResultOk; }

int32 VST3Adapter::getParameterCount() {
  // A throwing count shows the host zero parameters.
  return GuardedValue<int32>(0, [&] { return plug->GetParameterCount(); });
}

tresult VST3Adapter::getParameterInfo(int32 paramIndex, Vst::ParameterInfo* info) {
  if (info == nullptr || paramIndex < 0 || paramIndex >= plug->GetParameterCount())
    return kInvalidArgument;
  return Guarded([&] {
    VST3ParamInfo source;
    if (!plug->GetParamInfo(paramIndex, source))
      return kInvalidArgument;
    *info = {};
    info->id = static_cast<Vst::ParamID>(source.id);
    Utf8ToUtf16(source.title, info->title, 128);
    // No separate short name exists, so the full title is used again.
    Utf8ToUtf16(source.title, info->shortTitle, 128);
    Utf8ToUtf16(source.units, info->units, 128);
    info->stepCount = source.stepCount;
    info->defaultNormalizedValue = source.defaultNormalized;
    // Every parameter sits in the root unit.
    info->unitId = Vst::kRootUnitId;
    // The bypass flag tells the host that this parameter is its own bypass switch.
    info->flags = (source.canAutomate ? Vst::ParameterInfo::kCanAutomate : 0) |
                  (source.isBypass ? Vst::ParameterInfo::kIsBypass : 0);
    return kResultOk;
  });
}

tresult VST3Adapter::getParamStringByValue(Vst::ParamID id, Vst::ParamValue normalized, Vst::String128 text) {
  // NaN and infinities are refused. Finite values out of range are clamped instead, so 1.7 is
  // shown as the text for 1.0.
  if (text == nullptr || !KnownParamId(id) || !std::isfinite(normalized))
    return kInvalidArgument;
  return Guarded([&] {
    // The text is written into the host's String128 buffer, at most 128 units.
    Utf8ToUtf16(plug->GetParamStringByValue(static_cast<int>(id), std::clamp(normalized, 0.0, 1.0)), text, 128);
    return kResultOk;
  });
}

tresult VST3Adapter::getParamValueByString(Vst::ParamID id, TChar* text, Vst::ParamValue* normalized) {
  if (text == nullptr || normalized == nullptr || !KnownParamId(id))
    return kInvalidArgument;
  return Guarded([&] {
    // At most 128 units of the host's text are read. When it does not parse, the answer is
    // kResultFalse and *normalized is left unchanged.
    const std::optional<double> value = plug->GetParamValueByString(static_cast<int>(id), Utf16ToUtf8(text, 128));
    if (!value)
      return kResultFalse;
    *normalized = *value;
    return kResultOk;
  });
}

Vst::ParamValue VST3Adapter::normalizedParamToPlain(Vst::ParamID id, Vst::ParamValue normalized) {
  // An unknown id passes the value back unchanged; the reverse conversion below does the same.
  if (!KnownParamId(id))
    return normalized;
  return plug->NormalizedParamToPlain(static_cast<int>(id), normalized);
}

Vst::ParamValue VST3Adapter::plainParamToNormalized(Vst::ParamID id, Vst::ParamValue plain) {
  if (!KnownParamId(id))
    return plain;
  return plug->PlainParamToNormalized(static_cast<int>(id), plain);
}

Vst::ParamValue VST3Adapter::getParamNormalized(Vst::ParamID id) {
  // An unknown id reads as 0.0.
  return KnownParamId(id) ? plug->GetParamNormalized(static_cast<int>(id)) : 0.0;
}

tresult VST3Adapter::setParamNormalized(Vst::ParamID id, Vst::ParamValue value) {
  if (!KnownParamId(id) || !std::isfinite(value))
    return kInvalidArgument;
  // This applies the same refusal of non-finite values and clamping as getParamStringByValue; a
  // refusal from the plug-in answers kInvalidArgument.
  return plug->SetParamNormalized(static_cast<int>(id), std::clamp(value, 0.0, 1.0)) ? kResultOk : kInvalidArgument;
}

// No editor yet: hosts show their own generic controls.
IPlugView* VST3Adapter::createView(FIDString name) {
  // Some hosts ask without a name for the editor.
  if (name != nullptr && std::strcmp(name, Vst::kEditorViewType) != 0)
    return nullptr;
  // Without an editor or a window-opening function, the host gets no view.
  if (!plug->Config().hasEditor || !plug->openWindowFunc)
    return nullptr;
  // The PlugView's constructor adds a reference to this adapter, so the adapter lives as long as
  // the view. A throw during construction answers null.
  return GuardedValue<IPlugView*>(nullptr, [this] { return new PlugView(*plug, *this); });
}

} // namespace iplug::vst3
