/*
 * Base behaviour of a control: empty input handlers, one stored value at index 0, redraw and
 * action signalling, and animation timing on the context's clock. SetDirty(true) carries an edit
 * outward: it clamps the value, sends it through the graphics context to the bound parameter and
 * runs the action. The graphics and delegate pointers set at attachment gate every outside call,
 * so a detached control skips them.
 */
#include "framework/graphics/icontrol.h"

#include "framework/graphics/igraphics.h"
#include "framework/plug/ieditor_delegate.h"
#include "framework/plug/iparam.h"

#include <algorithm>

namespace iplug::igraphics {

// Any negative index means unbound.
IControl::IControl(const Rect& bounds, int paramIdx, IActionFunction action)
    : mRECT(bounds), mTargetRECT(bounds), mParamIdx(paramIdx < 0 ? kNoParameter : paramIdx),
      mActionFunc(std::move(action)) {}

void IControl::OnMouseDown(float, float, const MouseModifiers&) {}
void IControl::OnMouseUp(float, float, const MouseModifiers&) {}
void IControl::OnMouseDrag(float, float, float, float, const MouseModifiers&) {}
void IControl::OnMouseWheel(float, float, const MouseModifiers&, float) {}
void IControl::OnPopupMenuSelection(PopupMenu*, int) {}
void IControl::OnTextEntryCompletion(const char*, int) {}

void IControl::PromptUserInput(int valIdx) {
  const IParam* param = GetParam();
  if (!mGraphics || !param)
    return;
  // Pre-fills the entry with the parameter's current value as text.
  const std::string number = param->GetDisplayText(param->Value(), false, false);
  mGraphics->CreateTextEntry(*this, mText, mTargetRECT, number.c_str(), valIdx);
}

void IControl::OnMouseDblClick(float, float, const MouseModifiers&) {
  if (GetParam())
    SetValueToDefault(kAllValues);
}

void IControl::OnMouseOver(float, float, const MouseModifiers&) {
  if (!mMouseIsOver) {
    mMouseIsOver = true;
    // Redraw only: false keeps a hover change from sending the value or running the action.
    SetDirty(false);
  }
}

void IControl::OnMouseOut() {
  if (mMouseIsOver) {
    mMouseIsOver = false;
    SetDirty(false);
  }
}

void IControl::SetValue(double value, int valIdx) {
  // Only index 0 is stored; other indices are ignored, and GetValue returns 0 for them.
  if (valIdx == 0 || valIdx == kAllValues)
    mValue = value;
}

double IControl::GetValue(int valIdx) const noexcept { return valIdx == 0 || valIdx == kAllValues ? mValue : 0.0; }

void IControl::SetValueToDefault(int valIdx) {
  const IParam* param = GetParam();
  if (!param)
    return;
  SetValue(param->GetDefault(true), valIdx == kAllValues ? 0 : valIdx);
  // Triggers the action path, so the default reaches the parameter like a user edit.
  SetDirty(true, valIdx);
}

void IControl::SetDirty(bool triggerAction, int) {
  mDirty = true;
  if (!triggerAction)
    return;
  mValue = std::clamp(mValue, 0.0, 1.0); // directly: the value is already the control's own
  if (mGraphics && mParamIdx != kNoParameter)
    mGraphics->SendParameterValueFromControl(*this);
  if (mActionFunc) {
    const IActionFunction action = mActionFunc; // the action may replace itself
    action(this);
  }
}

void IControl::Hide(bool hide) {
  mHide = hide;
  SetDirty(false);
}

void IControl::SetDisabled(bool disable) {
  mDisabled = disable;
  SetDirty(false);
}

IParam* IControl::GetParam() const noexcept {
  if (!mDelegate || mParamIdx == kNoParameter)
    return nullptr;
  return mDelegate->GetParam(mParamIdx);
}

void IControl::SetAnimation(IAnimationFunction func, double durationMs) {
  mAnimationFunc = std::move(func);
  // A detached control starts at 0, and its progress stays 0 because it has no clock.
  mAnimationStartMs = mGraphics ? mGraphics->GetClock().NowMs() : 0.0;
  mAnimationDurationMs = durationMs;
}

double IControl::GetAnimationProgress() const noexcept {
  if (!mAnimationFunc || !mGraphics)
    return 0.0;
  const double elapsed = mGraphics->GetClock().NowMs() - mAnimationStartMs;
  // The negated test also catches a NaN duration. Example: duration 200 with elapsed 50 gives
  // 0.25; elapsed 300 gives 1.5.
  if (!(mAnimationDurationMs > 0.0))
    return elapsed >= 0.0 ? 1.0 : 0.0; // a zero duration is over at once
  return elapsed / mAnimationDurationMs;
}

void IControl::OnEndAnimation() {
  // Cleared before the end action runs, so an animation that action sets survives.
  mAnimationFunc = nullptr;
  mAnimationDurationMs = 0.0;
  SetDirty(false);
  if (mAnimationEndActionFunc) {
    const IActionFunction action = mAnimationEndActionFunc; // may set a new end action or animation
    action(this);
  }
}

// Stored without taking ownership.
void IControl::SetGraphics(IGraphics* graphics, IEditorDelegate* delegate) noexcept {
  mGraphics = graphics;
  mDelegate = delegate;
}

} // namespace iplug::igraphics
