#pragma once

// Every value type the graphics layer's callers pass around.
#include "framework/graphics/core/blend.h"
#include "framework/graphics/core/color.h"
#include "framework/graphics/core/mouse_modifiers.h"
#include "framework/graphics/core/path_options.h"
#include "framework/graphics/core/pattern.h"
#include "framework/graphics/core/popup_menu.h"
#include "framework/graphics/core/rect.h"
#include "framework/graphics/core/svg_image.h"
#include "framework/graphics/core/text_style.h"

#include <string>

namespace iplug::igraphics {

using KitString = std::string;

} // namespace iplug::igraphics
