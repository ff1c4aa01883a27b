/*
 * Fills its bounds with its pattern and ignores the mouse. It reports itself opaque only when that
 * fill fully hides whatever lies beneath.
 */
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

// Opaque means a solid pattern with at least one stop, full alpha, and a blend weight of at least
// one.
bool IPanelControl::PaintsOpaque() const noexcept {
  return mPattern.mType == PatternType::Solid && !mPattern.mStops.empty() && mPattern.GetColor().A >= 255 &&
         BlendWeight(GetBlend()) >= 1.f;
}

} // namespace iplug::igraphics
