/*
 * Routes platform mouse events, which arrive in window pixels, to controls in layout units by
 * dividing by mScale. A hit test picks the topmost control that accepts the mouse. A mouse-down
 * captures that control until mouse-up or ReleaseMouseCapture. While a control is captured it
 * receives drags only, and mouse-over tracking pauses. Parameter controls are wrapped in a host
 * gesture (Begin/EndInformHostOfParamChangeFromUI) that runs from mouse-down to mouse-up, and
 * SendParameterValueFromControl reuses that gesture when one is open.
 */
#include "framework/graphics/igraphics.h"

#include "framework/plug/ieditor_delegate.h"

#include <cmath>

namespace iplug::igraphics {
namespace {

bool TakesMouse(const IControl& control) noexcept {
  return !control.IsHidden() && !control.GetIgnoreMouse() && !control.IsDisabled();
}

} // namespace

// Walks from the back because later controls are drawn over earlier ones, so the visually topmost
// control wins.
IControl* IGraphics::HitTest(float x, float y) const noexcept {
  for (auto it = mControls.rbegin(); it != mControls.rend(); ++it)
    if (TakesMouse(**it) && (*it)->GetTargetRECT().Contains(x, y))
      return it->get();
  return nullptr;
}

void IGraphics::BeginGesture(const IControl& control) {
  // Ends any gesture still open, so at most one parameter is in a gesture at a time.
  EndGesture();
  if (!mDelegate || !control.GetParam())
    return;
  mGestureParamIdx = control.GetParamIdx();
  mDelegate->BeginInformHostOfParamChangeFromUI(mGestureParamIdx);
}

void IGraphics::EndGesture() {
  if (mGestureParamIdx == kNoParameter)
    return;
  // The index is cleared before the delegate is called, so a reentrant EndGesture finds nothing
  // left to end.
  const int paramIdx = mGestureParamIdx;
  mGestureParamIdx = kNoParameter;
  if (mDelegate)
    mDelegate->EndInformHostOfParamChangeFromUI(paramIdx);
}

void IGraphics::SendParameterValueFromControl(const IControl& control) {
  if (!mDelegate || !control.GetParam())
    return;
  const int paramIdx = control.GetParamIdx();
  // During a drag on this parameter the value goes out inside the open gesture; otherwise the
  // single change gets its own begin/end pair.
  const bool ownGesture = mGestureParamIdx != paramIdx;
  if (ownGesture)
    mDelegate->BeginInformHostOfParamChangeFromUI(paramIdx);
  mDelegate->SendParameterValueFromUI(paramIdx, control.GetValue(0));
  if (ownGesture)
    mDelegate->EndInformHostOfParamChangeFromUI(paramIdx);
}

void IGraphics::OnMouseDown(float x, float y, const MouseModifiers& mod) {
  x /= mScale;
  y /= mScale;
  mMouseDownX = mLastMouseX = x;
  mMouseDownY = mLastMouseY = y;
  IControl* control = HitTest(x, y);
  if (!control)
    return;
  // A right click on a parameter's control belongs to the framework's parameter menu, not to the control.
  if (IsParamMenuClick(*control, mod)) {
    // The menu code takes window pixels, so the coordinates are scaled back up.
    OpenParamContextMenu(*control, x * mScale, y * mScale);
    return;
  }
  mCapturedControl = control;
  if (control->GetParamIdx() != kNoParameter)
    BeginGesture(*control);
  control->OnMouseDown(x, y, mod);
}

void IGraphics::OnMouseUp(float x, float y, const MouseModifiers& mod) {
  x /= mScale;
  y /= mScale;
  mLastMouseX = x;
  mLastMouseY = y;
  IControl* control = mCapturedControl;
  // Capture is dropped before the control's handler runs, and the gesture ends after it, so a
  // value the control sends on release still falls inside the gesture.
  mCapturedControl = nullptr;
  if (control)
    control->OnMouseUp(x, y, mod);
  EndGesture();
}

void IGraphics::OnMouseMove(float x, float y, const MouseModifiers& mod) {
  x /= mScale;
  y /= mScale;
  const float dX = x - mLastMouseX;
  const float dY = y - mLastMouseY;
  mLastMouseX = x;
  mLastMouseY = y;
  if (mCapturedControl) {
    // Zero-movement moves are not passed on as drags.
    if (dX != 0.f || dY != 0.f)
      mCapturedControl->OnMouseDrag(x, y, dX, dY, mod);
    return;
  }
  if (!mMouseOverEnabled)
    return;
  IControl* control = HitTest(x, y);
  if (control != mMouseOverControl) {
    if (mMouseOverControl)
      mMouseOverControl->OnMouseOut();
    mMouseOverControl = control;
  }
  if (control)
    control->OnMouseOver(x, y, mod);
}

void IGraphics::OnMouseDblClick(float x, float y, const MouseModifiers& mod) {
  // The raw coordinates are handed to OnMouseDown below because it does its own scaling.
  IControl* control = HitTest(x / mScale, y / mScale);
  if (!control)
    return;
  if (control->GetDblAsSingleClick() || IsParamMenuClick(*control, mod)) {
    OnMouseDown(x, y, mod);
    return;
  }
  x /= mScale;
  y /= mScale;
  mMouseDownX = mLastMouseX = x;
  mMouseDownY = mLastMouseY = y;
  control->OnMouseDblClick(x, y, mod);
}

void IGraphics::OnMouseWheel(float x, float y, const MouseModifiers& mod, float movement) {
  x /= mScale;
  y /= mScale;
  // 120 units make one notch, and the remainder is dropped rather than carried over: 240 gives 2,
  // -130 gives -1, and 60 gives 0, which is ignored.
  const float notches = std::trunc(movement / 120.f);
  if (notches == 0.f)
    return;
  if (IControl* control = HitTest(x, y))
    control->OnMouseWheel(x, y, mod, notches);
}

void IGraphics::OnMouseLeftWindow() {
  if (mCapturedControl)
    return; // the holder keeps the mouse until it is released
  if (mMouseOverControl)
    mMouseOverControl->OnMouseOut();
  mMouseOverControl = nullptr;
}

void IGraphics::ReleaseMouseCapture() {
  // Unlike OnMouseUp, this does not call the control's OnMouseUp.
  mCapturedControl = nullptr;
  EndGesture();
  if (mCursorHidden)
    HideMouseCursor(false);
}

void IGraphics::GetMouseDownPoint(float& x, float& y) const noexcept {
  x = mMouseDownX;
  y = mMouseDownY;
}

} // namespace iplug::igraphics
