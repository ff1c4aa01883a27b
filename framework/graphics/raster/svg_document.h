#pragma once

#include "framework/graphics/core/rect.h"
#include "framework/graphics/core/svg_image.h"

#include <cstdint>
#include <span>

typedef struct _cairo cairo_t;
typedef struct _RsvgHandle RsvgHandle;

namespace iplug::igraphics {

// A parsed SVG document (librsvg). Immutable once parsed.
class SvgDocument {
public:
  ~SvgDocument();
  SvgDocument(const SvgDocument&) = delete;
  SvgDocument& operator=(const SvgDocument&) = delete;

  // An invalid image when the bytes do not parse. `dpi` converts physical units.
  static SvgImage Parse(std::span<const std::uint8_t> bytes, double dpi);

  // Scales the document uniformly to fit `box`, centred, at the context's current transform.
  void Render(cairo_t* context, const Rect& box) const;

private:
  explicit SvgDocument(RsvgHandle* handle) noexcept : mHandle(handle) {}
  RsvgHandle* mHandle = nullptr;
};

} // namespace iplug::igraphics
