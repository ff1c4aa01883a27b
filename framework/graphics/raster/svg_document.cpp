/*
 * Wraps a librsvg handle. Parse builds one from bytes, giving an invalid image for empty or
 * unparsable input, and Render draws it fitted into a box on a Cairo context.
 */
#include "framework/graphics/raster/svg_document.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

namespace iplug::igraphics {

// The document owns the handle and drops its reference on destruction.
SvgDocument::~SvgDocument() { g_object_unref(mHandle); }

SvgImage SvgDocument::Parse(std::span<const std::uint8_t> bytes, double dpi) {
  if (bytes.empty())
    return {};
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(bytes.data(), bytes.size(), &error);
  if (!handle) {
    if (error)
      g_error_free(error);
    return {};
  }
  if (dpi > 0.0)
    rsvg_handle_set_dpi(handle, dpi);
  return SvgImage(std::shared_ptr<const SvgDocument>(new SvgDocument(handle)));
}

void SvgDocument::Render(cairo_t* context, const Rect& box) const {
  // Written as negated comparisons so that NaN sizes are turned away too.
  if (!(box.W() > 0.f) || !(box.H() > 0.f))
    return;
  // librsvg fits the document into the viewport keeping its aspect ratio, centred.
  const RsvgRectangle viewport{box.L, box.T, box.W(), box.H()};
  GError* error = nullptr;
  // A failed render draws nothing, and its error is freed.
  if (!rsvg_handle_render_document(mHandle, context, &viewport, &error) && error)
    g_error_free(error);
}

} // namespace iplug::igraphics
