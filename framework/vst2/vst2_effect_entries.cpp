#include "framework/vst2/vst2_effect_entries.h"

#include <array>
#include <cstring>
#include <optional>
#include <string_view>

#include "framework/text/fixed_text.h"
#include "framework/vst2/iplug_vst2.h"
#include "framework/vst2/vst2_editor.h"

namespace vst2 {
namespace {

using iplug::CopyToFixed;
using iplug::IPlugVST2;
using iplug::ReadFixed;

// A host's canDo strings and typed values are short; read no further than this.
constexpr std::size_t kMaxCanDoLength = 64;
constexpr std::size_t kMaxTypedValueLength = 64;

constexpr std::array<std::string_view, 7> kRefusedCanDos{
    "receiveVstEvents", "receiveVstMidiEvent", "receiveVstMidiEvents",
    "sendVstEvents",    "sendVstMidiEvent",    "sendVstMidiEvents",
    "bypass",
};

IntPtr CanDo(const char* feature) noexcept {
  const std::string_view text = ReadFixed(feature, kMaxCanDoLength);
  for (const std::string_view refused : kRefusedCanDos) {
    if (text == refused)
      return -1;
  }
  return 0;
}

// Parameter name, unit label or value text into a host buffer of the interface's size.
IntPtr ParamText(IPlugVST2& plugin, Int32 opcode, Int32 index, void* ptr) {
  const iplug::IParam* param = plugin.ParamAt(index);
  char* text = static_cast<char*>(ptr);
  if (text == nullptr)
    return 0;
  if (param == nullptr) {
    CopyToFixed(text, kMaxParamStrLen, "");
    return 0;
  }
  switch (opcode) {
  case effGetParamName:
    CopyToFixed(text, kMaxParamNameLen, param->Name());
    break;
  case effGetParamLabel:
    CopyToFixed(text, kMaxParamStrLen, param->GetLabel());
    break;
  default:
    CopyToFixed(text, kMaxParamStrLen, param->GetDisplayText(param->Value()));
    break;
  }
  return 0;
}

// The parameter's full name as the record's label; the fields after it are left as the host made them.
IntPtr ParameterProperties(IPlugVST2& plugin, Int32 index, void* ptr) {
  const iplug::IParam* param = plugin.ParamAt(index);
  if (param == nullptr || ptr == nullptr)
    return 0;
  ParameterPropertiesHead head{};
  CopyToFixed(head.label, kMaxLabelLen, param->Name());
  std::memcpy(ptr, &head, sizeof head);
  return 1;
}

// A value typed by the user, as text in the parameter's unit; 1 when it was understood and set.
IntPtr StringToParameter(IPlugVST2& plugin, Int32 index, const char* text) {
  const iplug::IParam* param = plugin.ParamAt(index);
  if (param == nullptr || text == nullptr)
    return 0;
  const std::optional<double> value = param->StringToValue(ReadFixed(text, kMaxTypedValueLength));
  if (!value)
    return 0;
  plugin.SetParameterFromHost(index, param->ToNormalized(*value));
  return 1;
}

// The effect's name, vendor or product into a host buffer; 1 when written, 0 for no buffer.
IntPtr NameToHost(void* ptr, std::size_t capacity, std::string_view name) noexcept {
  if (ptr == nullptr)
    return 0;
  CopyToFixed(static_cast<char*>(ptr), capacity, name);
  return 1;
}

IntPtr GetChunk(IPlugVST2& plugin, void* ptr) {
  if (ptr == nullptr)
    return 0;
  if (!plugin.Config().stateChunks) {
    *static_cast<void**>(ptr) = nullptr;
    return 0;
  }
  const iplug::ByteChunk& chunk = plugin.GetChunk();
  // The host must not write through the pointer; the interface only knows a mutable one.
  *static_cast<void**>(ptr) = chunk.Size() > 0 ? const_cast<std::uint8_t*>(chunk.GetData()) : nullptr;
  return chunk.Size();
}

IntPtr DispatchToPlugin(IPlugVST2& plugin, Int32 opcode, Int32 index, IntPtr value, void* ptr, float opt) {
  const iplug::PluginConfig& config = plugin.Config();
  switch (opcode) {
  case effOpen:
    plugin.Open();
    return 0;
  case effSetProgram:
    plugin.SetProgram(value > INT32_MAX || value < 0 ? -1 : static_cast<int>(value));
    return 0;
  case effGetProgram:
    return plugin.CurrentProgram();
  case effSetProgramName:
    plugin.SetCurrentProgramName(static_cast<const char*>(ptr));
    return 0;
  case effGetProgramName:
    CopyToFixed(static_cast<char*>(ptr), kMaxProgNameLen, plugin.ProgramName(plugin.CurrentProgram()));
    return 0;
  case effGetProgramNameIndexed:
    if (index < 0 || index >= plugin.ProgramCount() || ptr == nullptr)
      return 0;
    CopyToFixed(static_cast<char*>(ptr), kMaxProgNameLen, plugin.ProgramName(index));
    return 1;
  case effGetParamLabel:
  case effGetParamDisplay:
  case effGetParamName:
    return ParamText(plugin, opcode, index, ptr);
  case effGetParameterProperties:
    return ParameterProperties(plugin, index, ptr);
  case effString2Parameter:
    return StringToParameter(plugin, index, static_cast<const char*>(ptr));
  case effCanBeAutomated: {
    const iplug::IParam* param = plugin.ParamAt(index);
    return param != nullptr && param->CanAutomate() ? 1 : 0;
  }
  case effSetSampleRate:
    plugin.SetHostSampleRate(opt);
    return 0;
  case effSetBlockSize:
    plugin.SetHostBlockSize(value);
    return 0;
  case effSetBlockSizeAndSampleRate:
    plugin.SetHostSampleRate(opt);
    plugin.SetHostBlockSize(value);
    return 0;
  case effMainsChanged:
    plugin.SetMainsOn(value != 0);
    return 0;
  case effGetChunk:
    return GetChunk(plugin, ptr);
  case effSetChunk:
    // 1 restored, 0 refused; hosts that ignore the answer lose nothing by it. A plug-in without the
    // program-chunk flag takes no chunks.
    return config.stateChunks && plugin.SetChunk(ptr, value) ? 1 : 0;
  case effGetPlugCategory:
    return kPlugCategoryEffect;
  case effGetEffectName:
    return NameToHost(ptr, kMaxEffectNameLen, config.pluginName);
  case effGetVendorString:
    return NameToHost(ptr, kMaxVendorStrLen, config.makerName);
  case effGetProductString:
    return NameToHost(ptr, kMaxProductStrLen, config.productName);
  case effGetVendorVersion:
    return IPlugVST2::HostVersion(config.vendorVersion);
  case effCanDo:
    return CanDo(static_cast<const char*>(ptr));
  case effGetVstVersion:
    return kVstVersion;
  case effSetProcessPrecision:
    return value == kProcessPrecision32 || value == kProcessPrecision64 ? 1 : 0;
  case effEditGetRect:
    if (ptr == nullptr || !config.hasEditor)
      return 0;
    // The host reads the record through the pointer we store; it stays ours.
    *static_cast<const ERect**>(ptr) = &plugin.Editor().Rect();
    return 1;
  case effEditOpen:
    return config.hasEditor && ptr != nullptr && plugin.Editor().Open(reinterpret_cast<std::uintptr_t>(ptr)) ? 1 : 0;
  case effEditClose:
    plugin.Editor().Close();
    return 0;
  case effEditIdle:
    plugin.Editor().Idle();
    return 0;
  default:
    return 0;
  }
}

IntPtr DispatchEntry(AEffect* effect, Int32 opcode, Int32 index, IntPtr value, void* ptr, float opt) {
  return Dispatch(effect, opcode, index, value, ptr, opt);
}

void SetParameterEntry(AEffect* effect, Int32 index, float value) {
  IPlugVST2* plugin = IPlugVST2::FromEffect(effect);
  if (plugin == nullptr)
    return;
  try {
    plugin->SetParameterFromHost(index, value);
  } catch (...) {
  }
}

float GetParameterEntry(AEffect* effect, Int32 index) {
  const IPlugVST2* plugin = IPlugVST2::FromEffect(effect);
  return plugin == nullptr ? 0.0f : plugin->GetParameterForHost(index);
}

void ProcessReplacingEntry(AEffect* effect, float** inputs, float** outputs, Int32 sampleFrames) {
  if (IPlugVST2* plugin = IPlugVST2::FromEffect(effect))
    plugin->ProcessFloat(inputs, outputs, sampleFrames);
}

void ProcessDoubleReplacingEntry(AEffect* effect, double** inputs, double** outputs, Int32 sampleFrames) {
  if (IPlugVST2* plugin = IPlugVST2::FromEffect(effect))
    plugin->ProcessDouble(inputs, outputs, sampleFrames);
}

} // namespace

IntPtr Dispatch(AEffect* effect, Int32 opcode, Int32 index, IntPtr value, void* ptr, float opt) noexcept {
  IPlugVST2* plugin = IPlugVST2::FromEffect(effect);
  if (plugin == nullptr)
    return 0;
  if (opcode == effClose) {
    // The record lives inside the plug-in: after this the host must not touch it. The window goes first.
    plugin->Editor().Close();
    plugin->CloseEditor();
    delete plugin;
    return 1;
  }
  try {
    return DispatchToPlugin(*plugin, opcode, index, value, ptr, opt);
  } catch (...) {
    return 0;
  }
}

void InstallEffectEntries(AEffect& effect) noexcept {
  effect.dispatcher = DispatchEntry;
  effect.process = nullptr; // the deprecated accumulating process
  effect.setParameter = SetParameterEntry;
  effect.getParameter = GetParameterEntry;
  effect.processReplacing = ProcessReplacingEntry;
  effect.processDoubleReplacing = ProcessDoubleReplacingEntry;
}

} // namespace vst2
