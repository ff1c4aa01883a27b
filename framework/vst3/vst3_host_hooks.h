#pragma once

#include <functional>
#include <vector>

#include "framework/plug/param_menu.h"

namespace iplug {

// The last point of one host parameter queue in a block: the parameter id (its index; the host-bypass
// parameter has the id after the plug-in's parameters) and the value, normalised to 0..1.
struct ParamChange {
  int paramId = 0;
  double normalized = 0.0;
};

// Calls from the plug-in to the host, filled in by the binary-interface layer. An empty function does
// nothing. Set them before the host initialises the plug-in; they are not changed while it runs.
struct VST3HostHooks {
  // The latency changed (IComponentHandler restartComponent with kLatencyChanged). Thread of ReportLatency.
  std::function<void(int latencySamples)> latencyChanged;
  // An edit from the editor: beginEdit / performEdit / endEdit. UI thread.
  std::function<void(int paramId)> beginEdit;
  std::function<void(int paramId, double normalized)> performEdit;
  std::function<void(int paramId)> endEdit;
  // The host's context menu for a parameter at (x, y), pixels of the editor's view, with the plug-in's items
  // added; false when the host offers none (then, too, when the hook is empty). UI thread.
  std::function<bool(int paramId, const std::vector<ParamMenuItem>& items, float x, float y, ParamMenuPick pick)>
      paramContextMenu;
};

} // namespace iplug
