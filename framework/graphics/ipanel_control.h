#pragma once

#include "framework/graphics/icontrol.h"

namespace iplug::igraphics {

// The window background: fills its rectangle with a pattern, no frame, never takes the mouse.
class IPanelControl : public IControl {
public:
  IPanelControl(const Rect& bounds, const Pattern& pattern);

  void Draw(IGraphics& g) override;
  bool PaintsOpaque() const noexcept override;
  void SetPattern(const Pattern& pattern) { mPattern = pattern; }
  const Pattern& GetPattern() const noexcept { return mPattern; }

private:
  Pattern mPattern;
};

} // namespace iplug::igraphics
