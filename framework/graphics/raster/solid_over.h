#pragma once

#include "framework/graphics/core/color.h"

#include <cstddef>
#include <cstdint>

namespace iplug::igraphics {

// Painting a solid colour through an 8-bit coverage mask, or an image, onto premultiplied ARGB32 pixels, as
// Cairo's image compositor does it, so that a caller can paint straight into an image with the very pixels Cairo
// would give.

// The premultiplied pixel Cairo makes of a source of `color` (8-bit straight channels) with its alpha times
// `opacity`; 0 when it is clear and paints nothing.
std::uint32_t SolidSourcePixel(const Color& color, float opacity) noexcept;

// pixels[i] := source painted over pixels[i] at coverage coverage[i], for i in [0, count): pixman's OVER of a
// solid source through an A8 mask, to the bit. Zero coverage leaves the pixel alone.
void PaintSolidOver(std::uint32_t source, const std::uint8_t* coverage, std::uint32_t* pixels,
                    std::size_t count) noexcept;

// pixels[i] := source[i] (premultiplied) painted over pixels[i], for i in [0, count): pixman's OVER of one
// ARGB32 image onto another, to the bit. A clear source pixel leaves the pixel alone.
void PaintImageOver(const std::uint32_t* source, std::uint32_t* pixels, std::size_t count) noexcept;

} // namespace iplug::igraphics
