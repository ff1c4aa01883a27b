#pragma once

#include "framework/graphics/core/graphics_types.h"

#include <functional>
#include <string>
#include <utility>

namespace iplug {
class IEditorDelegate;
class IParam;
} // namespace iplug

namespace iplug::igraphics {

class IGraphics;
class IControl;

using IActionFunction = std::function<void(IControl* caller)>;
using IAnimationFunction = std::function<void(IControl* caller)>;

inline constexpr int kNoParameter = -1;
inline constexpr int kNoTag = -1;
inline constexpr int kAllValues = -1; // value index meaning "every value" (a control holds one, index 0)

// Something drawn in the window that may take the mouse. Owned by the graphics context it is attached to.
// Everything here runs on the UI thread. Rectangles are in unscaled points.
class IControl {
public:
  IControl(const Rect& bounds, int paramIdx = kNoParameter, IActionFunction action = nullptr);
  virtual ~IControl() = default;
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;

  // Attachment, in this order, with the graphics context and delegate already set.
  virtual void OnInit() {}
  virtual void OnResize() {}
  virtual void OnRescale() {}
  virtual void OnAttached() {}

  virtual void Draw(IGraphics& g) = 0;
  // True when Draw paints every point of the control's rectangle with an opaque colour, hiding what lies under
  // it, so that a frame need not clear what it repaints there first.
  virtual bool PaintsOpaque() const noexcept { return false; }

  // Mouse, in unscaled points.
  virtual void OnMouseDown(float x, float y, const MouseModifiers& mod);
  virtual void OnMouseUp(float x, float y, const MouseModifiers& mod);
  virtual void OnMouseDrag(float x, float y, float dX, float dY, const MouseModifiers& mod);
  // Bound controls go back to the parameter's default; others do nothing.
  virtual void OnMouseDblClick(float x, float y, const MouseModifiers& mod);
  // `d`: whole wheel notches, positive away from the user.
  virtual void OnMouseWheel(float x, float y, const MouseModifiers& mod, float d);
  // Default: sets the hover flag and marks the control dirty; OnMouseOut clears it.
  virtual void OnMouseOver(float x, float y, const MouseModifiers& mod);
  virtual void OnMouseOut();
  // `menu` is null when the menu was dismissed.
  virtual void OnPopupMenuSelection(PopupMenu* menu, int valIdx);
  // Typing a value, as the framework's parameter menu offers it: a text entry over the control, pre-filled with
  // the bound parameter's number. Nothing for an unbound control. Controls with a value box override it.
  virtual void PromptUserInput(int valIdx = 0);
  virtual void OnTextEntryCompletion(const char* text, int valIdx);

  // The value (normalised 0..1 for a bound control). The base stores it as given.
  virtual void SetValue(double value, int valIdx = 0);
  double GetValue(int valIdx = 0) const noexcept;
  // Value := the bound parameter's normalised default, then SetDirty(true). Nothing without a parameter.
  void SetValueToDefault(int valIdx = kAllValues);

  // Marks the control for redraw. With `triggerAction`: clamps the value to 0..1, sends it to the bound
  // parameter (plug-in and host), then runs the action.
  virtual void SetDirty(bool triggerAction = true, int valIdx = kAllValues);
  virtual bool IsDirty() { return mDirty; }
  void ClearDirty() noexcept { mDirty = false; }

  const Rect& GetRECT() const noexcept { return mRECT; }
  void SetRECT(const Rect& bounds) noexcept { mRECT = bounds; }
  const Rect& GetTargetRECT() const noexcept { return mTargetRECT; }
  void SetTargetRECT(const Rect& bounds) noexcept { mTargetRECT = bounds; }
  void SetTargetAndDrawRECTs(const Rect& bounds) noexcept { mRECT = mTargetRECT = bounds; }

  bool GetMouseIsOver() const noexcept { return mMouseIsOver; }
  void SetMouseIsOver(bool over) noexcept { mMouseIsOver = over; }
  virtual void Hide(bool hide);
  bool IsHidden() const noexcept { return mHide; }
  virtual void SetDisabled(bool disable);
  bool IsDisabled() const noexcept { return mDisabled; }
  void SetDblAsSingleClick(bool single) noexcept { mDblAsSingleClick = single; }
  bool GetDblAsSingleClick() const noexcept { return mDblAsSingleClick; }
  void SetIgnoreMouse(bool ignore) noexcept { mIgnoreMouse = ignore; }
  bool GetIgnoreMouse() const noexcept { return mIgnoreMouse; }

  void SetBlend(const Blend& blend) noexcept { mBlend = blend; }
  // The control's own blend, for passing to every drawing call.
  const Blend* GetBlend() const noexcept { return &mBlend; }
  const TextStyle& GetText() const noexcept { return mText; }
  void SetText(const TextStyle& text) { mText = text; }

  int GetParamIdx() const noexcept { return mParamIdx; }
  // The bound parameter, null when unbound, detached or when the plug-in has no such parameter.
  IParam* GetParam() const noexcept;
  IGraphics* GetUI() const noexcept { return mGraphics; }
  IEditorDelegate* GetDelegate() const noexcept { return mDelegate; }
  int GetTag() const noexcept { return mTag; }
  const std::string& GetGroup() const noexcept { return mGroup; }

  const IActionFunction& GetActionFunction() const noexcept { return mActionFunc; }
  void SetActionFunction(IActionFunction action) { mActionFunc = std::move(action); }

  // Animation on the graphics context's clock; a new one replaces the running one.
  void SetAnimation(IAnimationFunction func, double durationMs);
  const IAnimationFunction& GetAnimationFunction() const noexcept { return mAnimationFunc; }
  // (now - start) / duration, not clamped; 0 without an animation.
  double GetAnimationProgress() const noexcept;
  double GetAnimationDuration() const noexcept { return mAnimationDurationMs; }
  // Drops the animation, marks the control dirty and runs the end action, which stays set.
  virtual void OnEndAnimation();
  void SetAnimationEndAction(IActionFunction action) { mAnimationEndActionFunc = std::move(action); }

  // Attachment, done by the graphics context.
  void SetGraphics(IGraphics* graphics, IEditorDelegate* delegate) noexcept;
  void SetTag(int tag) noexcept { mTag = tag; }
  void SetGroup(std::string group) { mGroup = std::move(group); }

protected:
  Rect mRECT;
  Rect mTargetRECT;
  TextStyle mText;
  Blend mBlend;
  bool mMouseIsOver = false;
  bool mHide = false;
  bool mDisabled = false;
  bool mDblAsSingleClick = false;
  bool mIgnoreMouse = false;
  bool mDirty = true;

private:
  double mValue = 0.0;
  int mParamIdx = kNoParameter;
  int mTag = kNoTag;
  std::string mGroup;
  IGraphics* mGraphics = nullptr;
  IEditorDelegate* mDelegate = nullptr;
  IActionFunction mActionFunc;
  IAnimationFunction mAnimationFunc;
  IActionFunction mAnimationEndActionFunc;
  double mAnimationStartMs = 0.0;
  double mAnimationDurationMs = 0.0;
};

} // namespace iplug::igraphics
