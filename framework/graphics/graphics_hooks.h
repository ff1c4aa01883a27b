#pragma once

#include "framework/plug/ig_editor_delegate.h"

namespace iplug::igraphics {

// What IGEditorDelegate::OpenEditor needs to free a graphics context and to show host parameter changes.
GraphicsHooks MakeGraphicsHooks() noexcept;

} // namespace iplug::igraphics
