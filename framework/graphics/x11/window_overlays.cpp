/*
 * Routes an editor window's pointer and key input between the drawn menu, the drawn text field and
 * the graphics context, and paints both overlays. Coordinates arrive in device pixels. The
 * overlays get them converted to points by the draw scale, while the graphics context gets them
 * unchanged. Every press goes through PressOnOverlay first, and mGraphicsHoldsButton records when
 * the controls took it, so that only they get the matching release.
 */
#include "framework/graphics/x11/window_overlays.h"

#include "framework/graphics/igraphics.h"

namespace iplug::igraphics {

// Divides by the draw scale: at scale 2, pixel 300 becomes point 150.
float WindowOverlays::ToPoints(float pixels) const noexcept { return pixels / mGraphics.GetDrawScale(); }

bool WindowOverlays::PressOnOverlay(float x, float y) {
  const float px = ToPoints(x);
  const float py = ToPoints(y);
  if (mMenu.IsOpen()) {
    mMenu.MouseDown(px, py);
    return true;
  }
  if (mTextEntry.IsOpen()) {
    if (mTextEntry.Bounds().Contains(px, py)) {
      mTextEntry.MouseDown(px, py);
      return true;
    }
    mTextEntry.Commit(); // and the press goes on to the controls
  }
  return false;
}

void WindowOverlays::MouseDown(float x, float y, const MouseModifiers& mod) {
  if (PressOnOverlay(x, y))
    return;
  mGraphicsHoldsButton = true;
  mGraphics.OnMouseDown(x, y, mod);
}

void WindowOverlays::MouseDblClick(float x, float y, const MouseModifiers& mod) {
  if (PressOnOverlay(x, y))
    return;
  mGraphicsHoldsButton = true;
  mGraphics.OnMouseDblClick(x, y, mod);
}

void WindowOverlays::MouseUp(float x, float y, const MouseModifiers& mod) {
  // Only a press the controls saw gets a release, so a press taken by an overlay never reaches
  // them as half a click.
  if (mGraphicsHoldsButton) {
    mGraphicsHoldsButton = false;
    mGraphics.OnMouseUp(x, y, mod);
  }
  // A menu opened by that press picks an item the pointer was dragged to.
  mMenu.MouseUp(ToPoints(x), ToPoints(y));
}

void WindowOverlays::MouseMove(float x, float y, const MouseModifiers& mod) {
  if (mMenu.IsOpen()) {
    mMenu.MouseMove(ToPoints(x), ToPoints(y));
    return;
  }
  mGraphics.OnMouseMove(x, y, mod);
}

void WindowOverlays::MouseWheel(float x, float y, const MouseModifiers& mod, float movement) {
  if (mMenu.IsOpen() || mTextEntry.IsOpen())
    return;
  mGraphics.OnMouseWheel(x, y, mod, movement);
}

void WindowOverlays::MouseLeave() {
  mMenu.MouseLeave();
  mGraphics.OnMouseLeftWindow();
}

void WindowOverlays::Key(const KeyInput& key) {
  if (mMenu.IsOpen())
    mMenu.Key(key);
  else if (mTextEntry.IsOpen())
    mTextEntry.Key(key);
}

void WindowOverlays::PaintOverlay(IGraphics& graphics) {
  // The field lies over its control; a menu opened meanwhile lies over both.
  mTextEntry.Paint(graphics);
  mMenu.Paint(graphics);
}

} // namespace iplug::igraphics
