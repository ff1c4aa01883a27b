#pragma once

#include "framework/graphics/igraphics.h"

namespace tes {

// The open window's control with `tag` when it is a T, else null: the editor tests a control's class before
// it uses one.
template <class T>
T* ControlWithTag(const iplug::igraphics::IGraphics& graphics, int tag) noexcept {
  return dynamic_cast<T*>(graphics.GetControlWithTag(tag));
}

} // namespace tes
