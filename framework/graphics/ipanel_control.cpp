#include "framework/graphics/ipanel_control.h"

#include "framework/graphics/igraphics.h"

namespace iplug::igraphics {

IPanelControl::IPanelControl(const Rect& bounds, const Pattern& pattern) : IControl(bounds), mPattern(pattern) {
  mIgnoreMouse = true;
}

void IPanelControl::Draw(IGraphics& g) {
  g.PathRect(mRECT);
  g.PathFill(mPattern, FillOptions{}, GetBlend());
}

} // namespace iplug::igraphics
