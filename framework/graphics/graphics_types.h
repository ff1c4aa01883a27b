#pragma once

// Every value type the graphics layer's callers pass around.
#include "framework/graphics/blend.h"
#include "framework/graphics/color.h"
#include "framework/graphics/mouse_modifiers.h"
#include "framework/graphics/path_options.h"
#include "framework/graphics/pattern.h"
#include "framework/graphics/popup_menu.h"
#include "framework/graphics/rect.h"
#include "framework/graphics/svg_image.h"
#include "framework/graphics/text_style.h"

#include <string>

namespace iplug::igraphics {

using KitString = std::string;

} // namespace iplug::igraphics
