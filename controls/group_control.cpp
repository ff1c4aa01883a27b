#include "controls/group_control.h"

namespace tes::control {

GroupControl::GroupControl(const Rect& bounds, const DrawFunction& drawFunction, const ControlStyle& style)
    : ControlBase(bounds, iplug::igraphics::kNoParameter, nullptr, style, ""), drawFunction(drawFunction) {
  mTargetRECT = Rect{};
  mMouseIsOver = false;
}

void GroupControl::AddChild(ControlBase* child) {
  if (!child)
    return;
  children.push_back(child);
  child->Hide(!visible);
}

void GroupControl::FadeIn() {
  visible = true;
  SetAnimationEndAction(nullptr);
  ControlBase::FadeIn();
  for (ControlBase* child : children)
    child->FadeIn();
}

void GroupControl::FadeOut() {
  // Runs at the end of every later animation of the group too, until a fade-in clears it.
  SetAnimationEndAction([this](IControl*) { visible = false; });
  ControlBase::FadeOut(false);
  for (ControlBase* child : children)
    child->FadeOut(true);
}

void GroupControl::Draw(IGraphics& g) {
  if (visible && drawFunction)
    drawFunction(this, g);
}

} // namespace tes::control
