#pragma once
// The host's context menu for a parameter, with the plug-in's own items added.

#include <vector>

#include "framework/plug/param_menu.h"
#include "framework/vst3/abi/context_menu.h"

namespace iplug::vst3 {

// UI thread: asks `handler` for IComponentHandler3 and its menu for `paramId` over `view`, adds `items` after
// the host's own (a separator between them) and pops the menu up at (x, y), the view's pixels. A pick of one of
// `items` reaches `pick`, during the popup or later, as long as the host keeps the menu. False, with nothing
// shown, when the host offers no such menu or cannot show it.
bool PopupHostParamMenu(Steinberg::Vst::IComponentHandler& handler, Steinberg::IPlugView& view,
                        Steinberg::Vst::ParamID paramId, const std::vector<ParamMenuItem>& items, float x, float y,
                        ParamMenuPick pick);

} // namespace iplug::vst3
