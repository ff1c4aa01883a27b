/*
 * Holds the parameters and carries changes between editor, host, audio thread and UI. An edit from
 * the UI is stored, reported to the host and recorded in paramChanges, which DeliverParamChanges
 * later hands to OnParamChange on the audio thread. Changes the UI must show are flagged per
 * parameter in pendingUISource with lock-free stores and taken one at a time by
 * TakePendingUIParamChange. The host and UI hooks default to nothing, for a binding or the
 * graphics delegate to override.
 */
#include "framework/plug/ieditor_delegate.h"

#include <cmath>

namespace iplug {

IEditorDelegate::IEditorDelegate(int paramCount)
    : paramChanges(paramCount), pendingUISource(std::make_unique<std::atomic<int>[]>(paramCount > 0 ? paramCount : 0)) {
  for (int i = 0; i < paramCount; ++i) {
    params.push_back(std::make_unique<IParam>());
    // Each slot starts empty, so no change is pending before the first notification.
    pendingUISource[i].store(kNoPendingChange, std::memory_order_relaxed);
  }
}

IEditorDelegate::~IEditorDelegate() = default;

IParam* IEditorDelegate::GetParam(int paramIdx) noexcept {
  return paramIdx >= 0 && paramIdx < NParams() ? params[static_cast<std::size_t>(paramIdx)].get() : nullptr;
}

const IParam* IEditorDelegate::GetParam(int paramIdx) const noexcept {
  return paramIdx >= 0 && paramIdx < NParams() ? params[static_cast<std::size_t>(paramIdx)].get() : nullptr;
}

void IEditorDelegate::BeginInformHostOfParamChangeFromUI(int paramIdx) {
  if (GetParam(paramIdx))
    BeginInformHostOfParamChange(paramIdx);
}

void IEditorDelegate::SendParameterValueFromUI(int paramIdx, double normalized) {
  IParam* param = GetParam(paramIdx);
  if (!param || std::isnan(normalized))
    return;
  // SetNormalized clamps and may round to the step, so the host is told the stored value read
  // back, not the raw argument.
  param->SetNormalized(normalized);
  InformHostOfParamChange(paramIdx, param->GetNormalized());
  paramChanges.Record(paramIdx, ParamSource::kUI);
  OnParamChangeUI(paramIdx, ParamSource::kUI);
}

void IEditorDelegate::EndInformHostOfParamChangeFromUI(int paramIdx) {
  if (GetParam(paramIdx))
    EndInformHostOfParamChange(paramIdx);
}

// A host's menu keeps the pick; this one has none.
bool IEditorDelegate::PopupHostContextMenuForParam(int, const std::vector<ParamMenuItem>&, float, float,
                                                   ParamMenuPick) { // NOLINT(performance-unnecessary-value-param)
  return false;
}

void IEditorDelegate::DeliverParamChanges() noexcept {
  // The first lambda reads each parameter's current value for the route to hold; the second calls
  // OnParamChange for each change taken, with sample offset -1.
  paramChanges.Take([this](int i) { return params[static_cast<std::size_t>(i)]->Value(); },
                    [this](int i, ParamSource source) { OnParamChange(i, source, -1); });
}

void IEditorDelegate::OnParamChange(int, ParamSource, int) {}
void IEditorDelegate::OnParamChangeUI(int, ParamSource) {}
void IEditorDelegate::OnUIOpen() { SendAllParamValuesToUI(); }
void IEditorDelegate::SendAllParamValuesToUI() {}

void IEditorDelegate::BeginInformHostOfParamChange(int) {}
void IEditorDelegate::InformHostOfParamChange(int, double) {}
void IEditorDelegate::EndInformHostOfParamChange(int) {}

void IEditorDelegate::NotifyUIOfParamChange(int paramIdx, ParamSource source) noexcept {
  if (paramIdx >= 0 && paramIdx < NParams())
    pendingUISource[paramIdx].store(static_cast<int>(source), std::memory_order_release);
}

void IEditorDelegate::NotifyUIOfAllParamChanges(ParamSource source) noexcept {
  for (int i = 0; i < NParams(); ++i)
    NotifyUIOfParamChange(i, source);
}

bool IEditorDelegate::TakePendingUIParamChange(int paramIdx, ParamSource& source) noexcept {
  if (paramIdx < 0 || paramIdx >= NParams())
    return false;
  // The exchange reads and clears the slot in one step, so each flagged change is taken once even
  // while notifications keep arriving.
  const int pending = pendingUISource[paramIdx].exchange(kNoPendingChange, std::memory_order_acquire);
  if (pending == kNoPendingChange)
    return false;
  source = static_cast<ParamSource>(pending);
  return true;
}

void IEditorDelegate::ClearPendingUIParamChanges() noexcept {
  for (int i = 0; i < NParams(); ++i)
    pendingUISource[i].store(kNoPendingChange, std::memory_order_relaxed);
}

} // namespace iplug
