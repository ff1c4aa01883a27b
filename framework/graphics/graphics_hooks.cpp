/*
 * Wraps IGraphics calls as plain functions for the editor delegate's hook table; the three hooks
 * besides DestroyGraphics check for a null context, and GetSize then gives a default EditorSize.
 */
#include "framework/graphics/graphics_hooks.h"

#include "framework/graphics/igraphics.h"

namespace iplug::igraphics {
namespace {

void DestroyGraphics(IGraphics* graphics) noexcept { delete graphics; }

void SetControlsFromParam(IGraphics* graphics, int paramIdx, double normalized) {
  if (graphics)
    graphics->SetControlsFromParam(paramIdx, normalized);
}

EditorSize GetSize(const IGraphics* graphics) noexcept {
  return graphics ? EditorSize{graphics->Width(), graphics->Height(), graphics->GetDrawScale()} : EditorSize{};
}

void SetSize(IGraphics* graphics, const EditorSize& size) {
  if (graphics)
    graphics->Resize(size.width, size.height, size.scale);
}

} // namespace

GraphicsHooks MakeGraphicsHooks() noexcept {
  // The order must match the GraphicsHooks fields, since aggregate initialisation assigns by
  // position.
  return GraphicsHooks{&DestroyGraphics, &SetControlsFromParam, &GetSize, &SetSize};
}

} // namespace iplug::igraphics
