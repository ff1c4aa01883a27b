#include "framework/graphics/graphics_hooks.h"

#include "framework/graphics/igraphics.h"

namespace iplug::igraphics {
namespace {

void DestroyGraphics(IGraphics* graphics) noexcept { delete graphics; }

void SetControlsFromParam(IGraphics* graphics, int paramIdx, double normalized) {
  if (graphics)
    graphics->SetControlsFromParam(paramIdx, normalized);
}

} // namespace

GraphicsHooks MakeGraphicsHooks() noexcept { return GraphicsHooks{&DestroyGraphics, &SetControlsFromParam}; }

} // namespace iplug::igraphics
