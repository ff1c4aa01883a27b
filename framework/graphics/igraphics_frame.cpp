#include "framework/graphics/igraphics.h"

#include "framework/plug/ig_editor_delegate.h"

namespace iplug::igraphics {

bool IGraphics::Frame() {
  if (auto* editorDelegate = dynamic_cast<IGEditorDelegate*>(mDelegate)) {
    const bool openEditor = editorDelegate->Graphics() == this;
    editorDelegate->RunFrameStart();
    // A task may have closed the editor, and with it this graphics.
    if (openEditor && editorDelegate->Graphics() != this)
      return false;
  }
  RunAnimations();
  bool dirty = mForceRedraw || (mServices.overlay && mServices.overlay->OverlayDirty());
  for (std::size_t i = 0; i < mControls.size() && !dirty; ++i)
    dirty = mControls[i]->IsDirty();
  if (!dirty)
    return false;
  Draw();
  return true;
}

void IGraphics::RunAnimations() {
  // Hidden controls too: a fade on a page that was never shown must still finish. By index, and on a
  // copy of the function: an animation may end itself, start another or attach controls.
  for (std::size_t i = 0; i < mControls.size(); ++i) {
    IControl* control = mControls[i].get();
    if (IAnimationFunction animation = control->GetAnimationFunction())
      animation(control);
  }
}

void IGraphics::Draw() {
  mTarget->BeginFrame();
  for (std::size_t i = 0; i < mControls.size(); ++i) {
    IControl* control = mControls[i].get();
    if (control->IsHidden())
      continue;
    // A control must not inherit the path another one left behind.
    mPath.Clear();
    control->Draw(*this);
  }
  mPath.Clear();
  if (mServices.overlay) {
    mServices.overlay->PaintOverlay(*this);
    mPath.Clear();
  }
  mTarget->EndFrame();
  for (const auto& control : mControls)
    control->ClearDirty();
  mForceRedraw = false;
}

void IGraphics::SetAllControlsDirty() {
  for (const auto& control : mControls)
    control->SetDirty(false);
}

} // namespace iplug::igraphics
