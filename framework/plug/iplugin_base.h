#pragma once

#include <string>
#include <vector>

#include "framework/plug/byte_chunk.h"
#include "framework/plug/ig_editor_delegate.h"

namespace iplug {

// A preset: a name and the state SerializeState wrote for it.
struct PresetSlot {
  bool initialised = false;
  std::string name;
  ByteChunk chunk;
};

// The plug-in side every binding shares: parameters, preset slots and the state hooks.
class IPluginBase : public igraphics::IGEditorDelegate {
public:
  IPluginBase(int paramCount, int presetCount);

  // any thread: the parameter at index, null outside 0..ParamCount()-1.
  IParam* ParamAt(int index) noexcept { return GetParam(index); }
  const IParam* ParamAt(int index) const noexcept { return GetParam(index); }
  int ParamCount() const noexcept { return NParams(); }

  // host thread: tells the plug-in every parameter's current value: records a change (kReset) of each for the
  // audio thread, then OnParamChangeUI(i, kReset) in index order. Values are not changed.
  void ResetAllParams();

  // any thread, the audio thread included (allocates, locks and waits for nothing): the host changed a
  // parameter. Stores the value, records the change (kHost) for the audio thread and lets the open editor show
  // it at its next frame. False (nothing done) for a bad index or a NaN value.
  bool SetParameterValueFromHost(int paramIdx, double normalized) noexcept;

  // host thread: the plug-in's state (without anything a binding adds around it). Appends to chunk.
  // The default writes every parameter value as a double.
  virtual bool SerializeState(ByteChunk& chunk) const;
  // host thread: restores what SerializeState wrote, reading from startPos. Answers the position after
  // what it read, or -1 on failure. The default reads the parameter values.
  virtual int UnserializeState(const ByteChunk& chunk, int startPos);

  int PresetCount() const noexcept { return static_cast<int>(presets.size()); }
  // host thread: the slot at index, null outside 0..PresetCount()-1.
  PresetSlot* PresetAt(int index) noexcept;
  const PresetSlot* PresetAt(int index) const noexcept;
  // host thread: nPresets times, the first slot not yet initialised (if any) takes `name` and the current
  // state (SerializeState). A failing SerializeState leaves that slot's chunk empty.
  void MakeDefaultPreset(const char* name, int nPresets);
  // host thread: UnserializeState of the slot's chunk from position 0; an answer above 0 is success, after
  // which the editor shows every parameter again (kPresetRecall). False for a bad index or a failure.
  bool RestorePreset(int index);

private:
  std::vector<PresetSlot> presets;
};

} // namespace iplug
