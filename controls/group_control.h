#pragma once

#include "controls/control_base.h"

#include <functional>
#include <vector>

namespace tes::control {

// A page: a list of controls (owned by the graphics context, not by the group) shown and hidden together
// with fades, and an optional drawing function drawn while the page is visible. The group itself never takes
// the mouse (its target rectangle is empty), so clicks reach the controls inside and under it. UI thread only.
//
// A page that was never shown (its controls faded in but hidden) shows at once at full weight; later
// switches fade. A fade-in during a fade-out keeps the page visible.
class GroupControl : public ControlBase {
public:
  using DrawFunction = std::function<void(GroupControl* group, IGraphics& g)>;

  // Not visible until FadeIn. An empty function draws nothing.
  GroupControl(const Rect& bounds, const DrawFunction& drawFunction, const ControlStyle& style);

  // Appends the child, hidden at once unless the page is visible. The child must be attached to the same
  // graphics context and outlive its use here (the context owns both). Null is ignored.
  void AddChild(ControlBase* child);
  // Visible at once; the group and its children fade in (or show at once, see above).
  void FadeIn();
  // The group and its children fade out; the children are hidden at the end, and the page becomes not
  // visible when the group's own fade ends.
  void FadeOut();

  void Draw(IGraphics& g) override;

  bool IsVisible() const noexcept { return visible; }
  const std::vector<ControlBase*>& GetChildren() const noexcept { return children; }

private:
  std::vector<ControlBase*> children;
  DrawFunction drawFunction;
  bool visible = false;
};

} // namespace tes::control
