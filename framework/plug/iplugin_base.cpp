/*
 * Keeps the parameter and preset side of a plug-in. A host change is stored in the parameter,
 * recorded in the change route for the audio thread and passed to the editor. State is a flat run
 * of parameter values as doubles; preset slots hold such state, captured by MakeDefaultPreset and
 * replayed by RestorePreset.
 */
#include "framework/plug/iplugin_base.h"

#include <cmath>

namespace iplug {

IPluginBase::IPluginBase(int paramCount, int presetCount)
    : igraphics::IGEditorDelegate(paramCount), presets(static_cast<std::size_t>(presetCount > 0 ? presetCount : 0)) {}

void IPluginBase::ResetAllParams() {
  ParamChanges().RecordAll(ParamSource::kReset);
  for (int i = 0; i < ParamCount(); ++i)
    OnParamChangeUI(i, ParamSource::kReset);
}

bool IPluginBase::SetParameterValueFromHost(int paramIdx, double normalized) noexcept {
  IParam* param = ParamAt(paramIdx);
  if (!param || std::isnan(normalized))
    return false;
  param->SetNormalized(normalized);
  // Stored before recorded, as the route requires, so a Take reads this value or a newer one.
  ParamChanges().Record(paramIdx, ParamSource::kHost);
  NotifyUIOfParamChange(paramIdx, ParamSource::kHost);
  return true;
}

bool IPluginBase::SerializeState(ByteChunk& chunk) const {
  for (int i = 0; i < ParamCount(); ++i)
    chunk.Put(ParamAt(i)->Value());
  return true;
}

int IPluginBase::UnserializeState(const ByteChunk& chunk, int startPos) {
  // The whole run must fit before anything is read, so a short chunk changes nothing: 3 parameters
  // from startPos 4 need a chunk of at least 4 + 3 × 8 = 28 bytes.
  const int end = startPos + ParamCount() * static_cast<int>(sizeof(double));
  if (startPos < 0 || end > chunk.Size())
    return -1;
  int pos = startPos;
  for (int i = 0; i < ParamCount(); ++i) {
    double value = 0.0;
    pos = chunk.Get(value, pos);
    ParamAt(i)->Set(value);
  }
  return pos;
}

PresetSlot* IPluginBase::PresetAt(int index) noexcept {
  return index >= 0 && index < PresetCount() ? &presets[static_cast<std::size_t>(index)] : nullptr;
}

const PresetSlot* IPluginBase::PresetAt(int index) const noexcept {
  return index >= 0 && index < PresetCount() ? &presets[static_cast<std::size_t>(index)] : nullptr;
}

void IPluginBase::MakeDefaultPreset(const char* name, int nPresets) {
  for (int pass = 0; pass < nPresets; ++pass) {
    // Each pass fills only the first uninitialised slot; once all are initialised, later passes do
    // nothing.
    for (PresetSlot& slot : presets) {
      if (slot.initialised)
        continue;
      // The slot counts as initialised even if serializing fails; with any parameters, its empty
      // chunk then makes RestorePreset answer false.
      slot.initialised = true;
      slot.name = name ? name : "";
      slot.chunk.Clear();
      if (!SerializeState(slot.chunk))
        slot.chunk.Clear();
      break;
    }
  }
}

bool IPluginBase::RestorePreset(int index) {
  const PresetSlot* slot = PresetAt(index);
  if (!slot || !slot->initialised)
    return false;
  // While this group lives, the audio thread's Take answers false, so no change is delivered
  // mid-restore.
  const ParamChangeGroup restore(ParamChanges());
  if (UnserializeState(slot->chunk, 0) <= 0)
    return false;
  NotifyUIOfAllParamChanges(ParamSource::kPresetRecall);
  return true;
}

} // namespace iplug
