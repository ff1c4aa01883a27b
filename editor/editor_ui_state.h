#pragma once

namespace iplug::igraphics {
class IGraphics;
}

namespace tes {

class Orvane;

// Shows the plug-in's stored settings in the open window as its opening does: the theme, the bypass button and
// the displays' disabled state, the gain mode, the latency text and the items the model, theme and scale menus
// show. The window's scale is left to the caller. UI thread.
void ShowStoredSettings(Orvane& plugin, iplug::igraphics::IGraphics& graphics);

// The window at the stored scale, unless it is there already. UI thread.
void ShowStoredScale(Orvane& plugin, iplug::igraphics::IGraphics& graphics);

} // namespace tes
