/*
 * Converts the delegate's last closed editor size, or the given points at scale 1, into device
 * pixels for the window to open at.
 */
#include "framework/plug/editor_window_port.h"

#include <algorithm>
#include <cmath>

#include "framework/plug/ig_editor_delegate.h"

namespace iplug::igraphics {
namespace {

int ToPixels(int points, float scale) noexcept { return static_cast<int>(std::lround(points * scale)); }

} // namespace

PixelSize ClosedEditorSize(const IGEditorDelegate& delegate, int width, int height) {
  const EditorSize size = delegate.LastEditorSize().value_or(EditorSize{width, height, 1.f});
  // Each side is held at one pixel or more.
  return {std::max(1, ToPixels(size.width, size.scale)), std::max(1, ToPixels(size.height, size.scale))};
}

} // namespace iplug::igraphics
