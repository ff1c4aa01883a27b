#include "framework/graphics/igraphics.h"

#include "framework/plug/ig_editor_delegate.h"

#include <algorithm>
#include <cmath>

namespace iplug::igraphics {
namespace {

// Antialiasing and rounding reach about a pixel past the geometry; two keep every touched pixel inside.
constexpr int kAntialiasPixels = 2;
// Rounds of widening the painted area when controls drew past where they had painted before.
constexpr int kMaxWidenings = 3;

} // namespace

bool IGraphics::Frame() {
  if (auto* editorDelegate = dynamic_cast<IGEditorDelegate*>(mDelegate)) {
    const bool openEditor = editorDelegate->Graphics() == this;
    editorDelegate->RunFrameStart();
    // A task may have closed the editor, and with it this graphics.
    if (openEditor && editorDelegate->Graphics() != this)
      return false;
  }
  RunAnimations();
  mPasses = 0;
  if (!mForceRedraw && mTarget->KeepsPicture() && mInkOf.size() == mControls.size())
    return DrawChanges();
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
  // Under an opaque background panel, clearing the picture first would be wasted work.
  if (OpaqueBackdrop().Contains(WindowPixels()))
    mTarget->BeginCoveredFrame();
  else
    mTarget->BeginFrame();
  mInkOf.assign(mControls.size(), PixelRect{});
  for (std::size_t i = 0; i < mControls.size(); ++i) {
    IControl* control = mControls[i].get();
    if (!control->IsHidden())
      mInkOf[i] = DrawControl(*control);
  }
  mOverlayInk = PaintOverlay();
  mPath.Clear();
  mTarget->EndFrame();
  for (const auto& control : mControls)
    control->ClearDirty();
  mForceRedraw = false;
  mPainted.Clear();
  mPainted.Add(WindowPixels());
  ++mPasses;
}

PixelRect IGraphics::DrawControl(IControl& control) {
  // A control must not inherit the path another one left behind.
  mPath.Clear();
  mInkNoted = false;
  control.Draw(*this);
  return mInkNoted ? ToPixels(mInk) : PixelRect{};
}

PixelRect IGraphics::PaintOverlay() {
  if (!mServices.overlay)
    return {};
  mPath.Clear();
  mInkNoted = false;
  mServices.overlay->PaintOverlay(*this);
  mPath.Clear();
  return mInkNoted ? ToPixels(mInk) : PixelRect{};
}

bool IGraphics::CollectChanges(PixelRegion& region) {
  mChanged.assign(mControls.size(), 0);
  for (std::size_t i = 0; i < mControls.size(); ++i) {
    IControl& control = *mControls[i];
    const bool hidden = control.IsHidden();
    // A control hidden since it was drawn must go from the picture, whatever it says about being dirty.
    if (!control.IsDirty() && !(hidden && !mInkOf[i].IsEmpty()))
      continue;
    mChanged[i] = 1;
    // Where it painted and where it is laid out to paint now; a control that paints past that widens the
    // area once it has drawn.
    region.Add(hidden ? mInkOf[i] : mInkOf[i].United(ToPixels(control.GetRECT())));
  }
  const bool overlayChanged = mServices.overlay && mServices.overlay->OverlayDirty();
  if (overlayChanged)
    region.Add(mOverlayInk);
  return overlayChanged || !region.IsEmpty();
}

bool IGraphics::DrawChanges() {
  PixelRegion region;
  bool overlayChanged = mServices.overlay && mServices.overlay->OverlayDirty();
  if (!CollectChanges(region)) {
    for (const auto& control : mControls)
      control->ClearDirty(); // dirty but hidden and never drawn: nothing to show
    return false;
  }
  for (int round = 0;; ++round) {
    if (round == kMaxWidenings) {
      Draw();
      return true;
    }
    const PixelRect backdrop = OpaqueBackdrop();
    const bool covered = !backdrop.IsEmpty() && (mChanged[0] || region.Intersects(mInkOf[0])) &&
                         std::all_of(region.Rects().begin(), region.Rects().end(),
                                     [&](const PixelRect& rect) { return backdrop.Contains(rect); });
    if (covered)
      mTarget->BeginCoveredFrameIn(region);
    else
      mTarget->BeginFrameIn(region);
    ++mPasses;
    PixelRegion reached;
    for (std::size_t i = 0; i < mControls.size(); ++i) {
      IControl& control = *mControls[i];
      if (control.IsHidden()) {
        mInkOf[i] = {};
        continue;
      }
      if (!mChanged[i] && !region.Intersects(mInkOf[i]))
        continue;
      const PixelRect before = mInkOf[i];
      mInkOf[i] = DrawControl(control);
      // A control drawn only for lying under or over the area paints as before; one that painted
      // elsewhere or found something new while drawing (a meter's fresh samples) has changed after all.
      if (!mChanged[i] && (mInkOf[i] != before || control.IsDirty())) {
        mChanged[i] = 1;
        reached.Add(before.United(mInkOf[i]).United(ToPixels(control.GetRECT())));
      } else if (mChanged[i] && !region.Holds(mInkOf[i])) {
        reached.Add(mInkOf[i]);
      }
    }
    if (mServices.overlay && (overlayChanged || region.Intersects(mOverlayInk))) {
      const PixelRect before = mOverlayInk;
      mOverlayInk = PaintOverlay();
      if (overlayChanged ? !region.Holds(mOverlayInk) : mOverlayInk != before)
        reached.Add(mOverlayInk.United(before));
    }
    if (reached.IsEmpty())
      break;
    // Something painted outside the area: paint again over the wider area, so that no stale pixels stay.
    for (const PixelRect& rect : reached.Rects())
      region.Add(rect);
  }
  mPath.Clear();
  mTarget->EndFrame();
  for (const auto& control : mControls)
    control->ClearDirty();
  mPainted = region;
  return true;
}

PixelRect IGraphics::WindowPixels() const noexcept {
  return {0, 0, static_cast<int>(std::lround(mWidth * mScale)), static_cast<int>(std::lround(mHeight * mScale))};
}

PixelRect IGraphics::OpaqueBackdrop() const noexcept {
  if (mControls.empty() || mControls.front()->IsHidden() || !mControls.front()->PaintsOpaque())
    return {};
  // Only pixels the rectangle covers whole: one covered in part keeps some of what lay under it. As the target
  // scales: the point times the scale, in double; Cairo then puts edges on 1/256 of a pixel, so an edge closer
  // than half that to a pixel boundary lies on it.
  constexpr double kEdgeSlack = 1.0 / 1024.0;
  const Rect& bounds = mControls.front()->GetRECT();
  const double scale = mScale;
  const double left = std::ceil(bounds.L * scale - kEdgeSlack);
  const double top = std::ceil(bounds.T * scale - kEdgeSlack);
  const double right = std::floor(bounds.R * scale + kEdgeSlack);
  const double bottom = std::floor(bounds.B * scale + kEdgeSlack);
  const PixelRect window = WindowPixels();
  if (!(left < right) || !(top < bottom))
    return {};
  const auto clampTo = [](double value, int high) {
    return static_cast<int>(std::clamp(value, 0.0, static_cast<double>(high)));
  };
  const int l = clampTo(left, window.w);
  const int t = clampTo(top, window.h);
  return PixelRect{l, t, clampTo(right, window.w) - l, clampTo(bottom, window.h) - t};
}

PixelRect IGraphics::ToPixels(const Rect& bounds) const noexcept {
  const double left = std::floor(bounds.L * mScale) - kAntialiasPixels;
  const double top = std::floor(bounds.T * mScale) - kAntialiasPixels;
  const double right = std::ceil(bounds.R * mScale) + kAntialiasPixels;
  const double bottom = std::ceil(bounds.B * mScale) + kAntialiasPixels;
  const PixelRect window = WindowPixels();
  if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom))
    return window;
  const auto clampTo = [](double value, int high) { return static_cast<int>(std::clamp(value, -1.0, high + 1.0)); };
  const int l = clampTo(left, window.w);
  const int t = clampTo(top, window.h);
  return PixelRect{l, t, clampTo(right, window.w) - l, clampTo(bottom, window.h) - t}.Clipped(window);
}

void IGraphics::SetAllControlsDirty() {
  for (const auto& control : mControls)
    control->SetDirty(false);
}

} // namespace iplug::igraphics
