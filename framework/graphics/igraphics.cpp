/*
 * Owns the controls and the drawing target, and keeps window size and scale within fixed limits.
 * Attaching sets each control's context, tag and group, adds it to the list, and runs its init
 * hooks in a fixed order. Every structural change or resize sets mForceRedraw, so the next frame
 * repaints everything. Parameter changes from outside fan out to the bound controls here.
 */
#include "framework/graphics/igraphics.h"

#include "framework/graphics/ipanel_control.h"
#include "framework/graphics/raster/image_target.h"

#include <algorithm>
#include <cmath>

namespace iplug::igraphics {
namespace {

const std::string kThemeGroup = "ThemeGroup";

// Sizes beyond any screen would only allocate huge surfaces.
constexpr float kMinScale = 0.25f;
constexpr float kMaxScale = 4.f;
// Width and height are clamped to 1..8192 points; for example, 0 becomes 1.
constexpr int kMaxPoints = 8192;

} // namespace

IGraphics::IGraphics(IEditorDelegate* delegate, int width, int height, std::unique_ptr<DrawTarget> target)
    : mDelegate(delegate), mWidth(std::clamp(width, 1, kMaxPoints)), mHeight(std::clamp(height, 1, kMaxPoints)),
      mTarget(target ? std::move(target) : std::make_unique<ImageTarget>()) {
  // The target gets the clamped size at the initial scale.
  mTarget->SetSize(mWidth, mHeight, mScale);
}

IGraphics::~IGraphics() { RemoveAllControls(); }

void IGraphics::SetTarget(std::unique_ptr<DrawTarget> target) {
  if (!target)
    return;
  mTarget = std::move(target);
  mTarget->SetSize(mWidth, mHeight, mScale);
  mForceRedraw = true;
}

IControl* IGraphics::AttachControl(IControl* control, int tag) {
  // Wrapped at once so that a refused control is freed, not leaked.
  return AttachControl(std::unique_ptr<IControl>(control), tag);
}

IControl* IGraphics::AttachControl(std::unique_ptr<IControl> control, int tag) {
  if (!control)
    return nullptr;
  if (tag != kNoTag && GetControlWithTag(tag))
    return nullptr; // the refused control is deleted here
  IControl* attached = control.get();
  attached->SetGraphics(this, mDelegate);
  attached->SetTag(tag);
  attached->SetGroup(kThemeGroup);
  mControls.push_back(std::move(control));
  // Hooks run after the control is in the list, so it can be found by tag during them.
  RunAttachHooks(*attached);
  return attached;
}

IPanelControl* IGraphics::AttachBackgroundPanel(const Pattern& pattern) {
  auto panel =
      std::make_unique<IPanelControl>(Rect{0.f, 0.f, static_cast<float>(mWidth), static_cast<float>(mHeight)}, pattern);
  IPanelControl* attached = panel.get();
  attached->SetGraphics(this, mDelegate);
  // Index 0 is drawn first, under every other control.
  mControls.insert(mControls.begin(), std::move(panel));
  RunAttachHooks(*attached);
  return attached;
}

void IGraphics::RunAttachHooks(IControl& control) {
  control.OnInit();
  control.OnResize();
  control.OnRescale();
  control.OnAttached();
  mForceRedraw = true;
}

IControl* IGraphics::GetControlWithTag(int tag) const noexcept {
  if (tag == kNoTag)
    return nullptr;
  for (const auto& control : mControls)
    if (control->GetTag() == tag)
      return control.get();
  return nullptr;
}

IControl* IGraphics::GetControl(int index) const noexcept {
  if (index < 0 || index >= NControls())
    return nullptr;
  return mControls[static_cast<std::size_t>(index)].get();
}

void IGraphics::ForEachControlInGroup(const std::string& group, const std::function<void(IControl*)>& func) const {
  // By index: the function may attach controls.
  for (std::size_t i = 0; i < mControls.size(); ++i)
    if (mControls[i]->GetGroup() == group)
      func(mControls[i].get());
}

void IGraphics::ForEachControl(const std::function<void(IControl*)>& func) const {
  for (std::size_t i = 0; i < mControls.size(); ++i)
    func(mControls[i].get());
}

void IGraphics::RemoveAllControls() {
  // Open presenters and any gesture are closed first, while the controls they refer to still
  // exist.
  CloseOpenPresenters();
  EndGesture();
  mCapturedControl = nullptr;
  // Cleared before the list, so no pointer outlives its control.
  mMouseOverControl = nullptr;
  mControls.clear();
}

void IGraphics::SetControlsFromParam(int paramIdx, double normalized) {
  if (paramIdx < 0)
    return;
  for (const auto& control : mControls) {
    // The held control is skipped so that a host update does not fight the drag in progress.
    if (control->GetParamIdx() != paramIdx || control.get() == mCapturedControl)
      continue;
    control->SetValue(normalized, 0);
    // false: redraw without sending the value back to the parameter it came from.
    control->SetDirty(false);
  }
}

void IGraphics::Resize(int width, int height, float scale) {
  // Example: scale 8 becomes 4, 0.1 becomes 0.25, and 0, a negative value or NaN becomes 1.
  scale = std::isfinite(scale) && scale > 0.f ? std::clamp(scale, kMinScale, kMaxScale) : 1.f;
  mWidth = std::clamp(width, 1, kMaxPoints);
  mHeight = std::clamp(height, 1, kMaxPoints);
  mScale = scale;
  mTarget->SetSize(mWidth, mHeight, mScale);
  mForceRedraw = true;
}

} // namespace iplug::igraphics
