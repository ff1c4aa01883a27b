/*
 * Forwards each drawing call to an image and records which pixel areas the current frame touches,
 * so that EndFrame hands only those to the owning window. A resize is reported to the window in
 * the image's pixel size.
 */
#include "framework/graphics/x11/window_target.h"

#include "framework/graphics/x11/editor_window.h"

namespace iplug::igraphics {

void WindowTarget::SetSize(int width, int height, float scale) {
  mImage.SetSize(width, height, scale);
  mOwner.TargetResized(mImage.PixelWidth(), mImage.PixelHeight());
}

void WindowTarget::BeginFrame() {
  mImage.BeginFrame();
  PaintWholeWindow();
}

void WindowTarget::BeginFrameIn(const PixelRegion& areas) {
  mImage.BeginFrameIn(areas);
  mPainted = areas;
}

void WindowTarget::BeginCoveredFrame() {
  mImage.BeginCoveredFrame();
  PaintWholeWindow();
}

void WindowTarget::PaintWholeWindow() {
  // Cleared first so that an earlier frame's areas do not stay in.
  mPainted.Clear();
  mPainted.Add({0, 0, mImage.PixelWidth(), mImage.PixelHeight()});
}

void WindowTarget::BeginCoveredFrameIn(const PixelRegion& areas) {
  mImage.BeginCoveredFrameIn(areas);
  mPainted = areas;
}

void WindowTarget::EndFrame() {
  mImage.EndFrame();
  mOwner.Present(mPainted.Rects());
}

} // namespace iplug::igraphics
