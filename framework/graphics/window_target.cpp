/*
 * Passes sizing and frame ends to the image, then tells the owner its new pixel size, or to
 * present.
 */
#include "framework/graphics/window_target.h"

#include "framework/graphics/editor_window.h"

namespace iplug::igraphics {

void WindowTarget::SetSize(int width, int height, float scale) {
  mImage.SetSize(width, height, scale);
  mOwner.TargetResized(mImage.PixelWidth(), mImage.PixelHeight());
}

void WindowTarget::EndFrame() {
  mImage.EndFrame();
  mOwner.Present();
}

} // namespace iplug::igraphics
