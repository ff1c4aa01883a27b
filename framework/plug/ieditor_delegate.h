#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "framework/plug/iparam.h"
#include "framework/plug/param_change_route.h"
#include "framework/plug/param_menu.h"
#include "framework/plug/param_source.h"

namespace iplug {

// The plug-in as its editor sees it: the parameters, the path by which the editor changes them (telling
// the host and the plug-in), and the calls by which the plug-in hears about changes.
// The parameters live here; their count is fixed at construction.
class IEditorDelegate {
public:
  explicit IEditorDelegate(int paramCount);
  virtual ~IEditorDelegate();
  IEditorDelegate(const IEditorDelegate&) = delete;
  IEditorDelegate& operator=(const IEditorDelegate&) = delete;

  // any thread: the parameter at paramIdx, or null outside 0..NParams()-1.
  IParam* GetParam(int paramIdx) noexcept;
  const IParam* GetParam(int paramIdx) const noexcept;
  int NParams() const noexcept { return static_cast<int>(params.size()); }

  // UI thread: a gesture on a parameter begins (the host groups the edits that follow).
  void BeginInformHostOfParamChangeFromUI(int paramIdx);
  // UI thread: stores the value, tells the host, records the change (kUI) for the audio thread, then
  // OnParamChangeUI(paramIdx, kUI). A bad index or a NaN value is ignored.
  void SendParameterValueFromUI(int paramIdx, double normalized);
  // UI thread: the gesture ends.
  void EndInformHostOfParamChangeFromUI(int paramIdx);

  // UI thread: shows the host's own context menu for the parameter at (x, y), pixels of the editor's view,
  // with `items` added after the host's items. A pick of one of them reaches `pick` on the UI thread, during
  // this call or later (or never, when the user picks nothing). False when the host offers no such menu, the
  // default: the framework then shows a menu of its own.
  virtual bool PopupHostContextMenuForParam(int paramIdx, const std::vector<ParamMenuItem>& items, float x, float y,
                                            ParamMenuPick pick);

  // audio thread, at the start of a block (DeliverParamChanges): the parameter changed since the last block, by
  // whatever source; DeliveredParamValue(paramIdx) is its value from this block on. Every change reaches the
  // plug-in's DSP this way and no other. Allocates, locks and waits for nothing.
  virtual void OnParamChange(int paramIdx, ParamSource source, int sampleOffset);
  // A parameter's value changed and the editor may show it. UI thread for editor, delegate and host
  // changes; the host's control thread for kReset.
  virtual void OnParamChangeUI(int paramIdx, ParamSource source);
  // UI thread: the editor has opened and its layout ran. Sends every parameter value to the UI.
  virtual void OnUIOpen();
  // UI thread: every parameter's value to the controls bound to it, each followed by
  // OnParamChangeUI(index, kDelegate). Nothing while the editor is closed.
  virtual void SendAllParamValuesToUI();

  // any thread, audio thread included (no allocation, no lock): the parameter's stored value is new and
  // the open editor should show it. Delivered on the UI thread at the start of its next frame, then
  // OnParamChangeUI(paramIdx, source). Dropped while the editor is closed (it reads every value when it
  // opens).
  void NotifyUIOfParamChange(int paramIdx, ParamSource source) noexcept;
  void NotifyUIOfAllParamChanges(ParamSource source) noexcept;

  // The changes on their way to the audio thread. any thread: record one after storing its value; open a
  // ParamChangeGroup around changes that must reach the DSP together.
  ParamChangeRoute& ParamChanges() noexcept { return paramChanges; }
  // audio thread, at the start of each host audio call, before any block: OnParamChange for every change
  // recorded since, in index order. Nothing while a group of changes is being written: they wait.
  void DeliverParamChanges() noexcept;
  // audio thread, within OnParamChange: the value the DSP applies, read with the other parameters' at the start
  // of the block (a group's values all together).
  double DeliveredParamValue(int paramIdx) const noexcept { return paramChanges.Value(paramIdx); }

protected:
  // Host notification of editor changes; a binding overrides these. UI thread. Defaults do nothing.
  virtual void BeginInformHostOfParamChange(int paramIdx);
  virtual void InformHostOfParamChange(int paramIdx, double normalized);
  virtual void EndInformHostOfParamChange(int paramIdx);

  // UI thread: takes the change of paramIdx waiting for the UI, if any: true and its source.
  bool TakePendingUIParamChange(int paramIdx, ParamSource& source) noexcept;
  // UI thread: forgets every waiting change (the editor is about to read every value anyway).
  void ClearPendingUIParamChanges() noexcept;

private:
  static constexpr int kNoPendingChange = -1;

  std::vector<std::unique_ptr<IParam>> params;
  ParamChangeRoute paramChanges;
  // Per parameter: the source of a change the UI has not shown yet, or kNoPendingChange.
  std::unique_ptr<std::atomic<int>[]> pendingUISource;
};

} // namespace iplug
