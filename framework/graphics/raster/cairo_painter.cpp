/*
 * Paints fills, strokes, text and SVG images onto a Cairo context. A fill or stroke converts a
 * Path into Cairo's path and sets a solid or gradient source scaled by the blend opacity. It then
 * paints directly or through a RasterCache; solid undashed strokes are first offered to the thin
 * stroker. Text under a transform with no rotation or shear is drawn at four times horizontal
 * resolution, box-filtered into a coverage mask, optionally cached, and written straight into the
 * image when possible. Other text is filled as outlines, and SVG with partial opacity goes through
 * a group.
 */
#include "framework/graphics/raster/cairo_painter.h"

#include "framework/graphics/raster/font_library.h"
#include "framework/graphics/raster/raster_cache.h"
#include "framework/graphics/raster/solid_over.h"
#include "framework/graphics/raster/straight_paint.h"
#include "framework/graphics/raster/svg_document.h"
#include "framework/graphics/raster/text_mask_cache.h"
#include "framework/graphics/raster/thin_stroke.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace iplug::igraphics {
namespace {

// The layer's angles are degrees from straight up, clockwise; Cairo's are radians from +x, clockwise on a
// y-down surface.
double ToCairoRadians(float degrees) noexcept { return (degrees - 90.0) * std::numbers::pi / 180.0; }

// cairo_new_path first discards any leftover path, so each fill or stroke sees only this one. An
// arc joins the current point with a line unless it is marked as a new sub-path, which clears the
// current point.
void AppendPath(cairo_t* context, const Path& path) {
  cairo_new_path(context);
  for (const PathElement& e : path.Elements()) {
    switch (e.verb) {
    case PathVerb::MoveTo:
      cairo_move_to(context, e.x, e.y);
      break;
    case PathVerb::LineTo:
      cairo_line_to(context, e.x, e.y);
      break;
    case PathVerb::Arc:
      if (e.newSubPath)
        cairo_new_sub_path(context);
      // Worked example of the angle conversion: 0° (straight up) becomes -π/2, and 90° becomes 0,
      // along +x. Clockwise maps to cairo_arc, whose angles grow clockwise on a y-down surface.
      if (e.clockwise)
        cairo_arc(context, e.x, e.y, e.radius, ToCairoRadians(e.startDegrees), ToCairoRadians(e.endDegrees));
      else
        cairo_arc_negative(context, e.x, e.y, e.radius, ToCairoRadians(e.startDegrees), ToCairoRadians(e.endDegrees));
      break;
    case PathVerb::Close:
      cairo_close_path(context);
      break;
    }
  }
}

// Out-of-range components clamp first: 128 gives about 0.502, 300 gives 1.0, -5 gives 0.0.
double Channel(int value) noexcept { return std::clamp(value, 0, 255) / 255.0; }

// Offsets are clamped into [0, 1]. Cairo takes stop colours unpremultiplied, so opacity scales
// only the alpha.
void AddStop(cairo_pattern_t* source, const ColorStop& stop, float opacity) {
  const Color& c = stop.mColor;
  cairo_pattern_add_color_stop_rgba(source, std::clamp(stop.mOffset, 0.f, 1.f), Channel(c.R), Channel(c.G),
                                    Channel(c.B), Channel(c.A) * opacity);
}

cairo_extend_t ToCairo(PatternExtend extend) noexcept {
  switch (extend) {
  case PatternExtend::None:
    return CAIRO_EXTEND_NONE;
  case PatternExtend::Pad:
    return CAIRO_EXTEND_PAD;
  case PatternExtend::Reflect:
    return CAIRO_EXTEND_REFLECT;
  case PatternExtend::Repeat:
    return CAIRO_EXTEND_REPEAT;
  }
  // Reached only by a value outside the enumerators; Pad is the fallback.
  return CAIRO_EXTEND_PAD;
}

// A radial gradient runs from a zero-radius circle at (mX1, mY1) out to mRadius around the same
// centre. mX2 and mY2 are used only by a linear gradient.
cairo_pattern_t* CreateCairoGradient(const Pattern& pattern, float opacity) {
  cairo_pattern_t* gradient =
      pattern.mType == PatternType::Linear
          ? cairo_pattern_create_linear(pattern.mX1, pattern.mY1, pattern.mX2, pattern.mY2)
          : cairo_pattern_create_radial(pattern.mX1, pattern.mY1, 0.0, pattern.mX1, pattern.mY1, pattern.mRadius);
  for (const ColorStop& stop : pattern.mStops)
    AddStop(gradient, stop, opacity);
  cairo_pattern_set_extend(gradient, ToCairo(pattern.mExtend));
  return gradient;
}

// Sets the context's source; the blend weight scales every stop's alpha.
void SetSource(cairo_t* context, const Pattern& pattern, float opacity) {
  // A gradient needs at least two stops; with fewer, the pattern's single colour is used as a
  // solid source.
  if (pattern.mType == PatternType::Solid || pattern.mStops.size() < 2) {
    const Color& c = pattern.GetColor();
    cairo_set_source_rgba(context, Channel(c.R), Channel(c.G), Channel(c.B), Channel(c.A) * opacity);
    return;
  }
  cairo_pattern_t* source = CreateCairoGradient(pattern, opacity);
  cairo_set_source(context, source);
  // cairo_set_source takes its own reference, so the local one is released at once.
  cairo_pattern_destroy(source);
}

cairo_line_cap_t ToCairo(LineCap cap) noexcept {
  switch (cap) {
  case LineCap::Butt:
    return CAIRO_LINE_CAP_BUTT;
  case LineCap::Round:
    return CAIRO_LINE_CAP_ROUND;
  case LineCap::Square:
    return CAIRO_LINE_CAP_SQUARE;
  }
  return CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t ToCairo(LineJoin join) noexcept {
  switch (join) {
  case LineJoin::Miter:
    return CAIRO_LINE_JOIN_MITER;
  case LineJoin::Round:
    return CAIRO_LINE_JOIN_ROUND;
  case LineJoin::Bevel:
    return CAIRO_LINE_JOIN_BEVEL;
  }
  return CAIRO_LINE_JOIN_MITER;
}

// The comparison also treats zero, negative and NaN opacity as invisible.
bool Visible(float opacity) noexcept { return opacity > 0.f; }

// cairo_fill consumes the path, so nothing carries over to the next drawing.
void PaintFill(cairo_t* context, const Path& path, const Pattern& pattern, FillRule rule, float opacity) {
  AppendPath(context, path);
  SetSource(context, pattern, opacity);
  cairo_set_fill_rule(context, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  cairo_fill(context);
}

void PaintStroke(cairo_t* context, const Path& path, const Pattern& pattern, float thickness,
                 const StrokeOptions& options, float opacity) {
  AppendPath(context, path);
  SetSource(context, pattern, opacity);
  cairo_set_line_width(context, thickness);
  cairo_set_line_cap(context, ToCairo(options.mCapOption));
  cairo_set_line_join(context, ToCairo(options.mJoinOption));
  cairo_set_miter_limit(context, options.mMiterLimit);
  // Cairo wants doubles, so the dash lengths are copied.
  std::vector<double> dashes(options.mDash.mLengths.begin(), options.mDash.mLengths.end());
  // Cairo puts the context into an error state for a dash array with a negative entry or with all
  // entries zero. Such arrays, and empty ones, pass a null array instead, which turns dashing off.
  const bool dashesValid = std::all_of(dashes.begin(), dashes.end(), [](double d) { return d >= 0.0; }) &&
                           std::any_of(dashes.begin(), dashes.end(), [](double d) { return d > 0.0; });
  cairo_set_dash(context, dashesValid ? dashes.data() : nullptr, dashesValid ? static_cast<int>(dashes.size()) : 0,
                 options.mDash.mOffset);
  cairo_stroke(context);
}

// Cairo's image compositor puts every glyph at a whole device pixel, which spaces small text unevenly
// ("thre shold"). The text is drawn kSubpixels times wider into a coverage mask, where a whole pixel is a
// fraction of a target pixel, and the mask is shrunk back onto the target with a box filter: every glyph
// lands within 1 / kSubpixels of a pixel of its true position, at every scale.
constexpr int kSubpixels = 4;

// The run's coverage in device pixels; no mask when it has no ink or Cairo could not make one.
TextMask RenderTextMask(cairo_t* context, const TextRun& run, const cairo_matrix_t& userToDevice,
                        const cairo_font_options_t* options) {
  // The ink extents are relative to the origin in user space. Empty or NaN extents mean nothing to
  // draw.
  cairo_text_extents_t ink{};
  cairo_text_extents(context, run.text.c_str(), &ink);
  if (!(ink.width > 0.0) || !(ink.height > 0.0))
    return {};
  double left = run.originX + ink.x_bearing;
  double top = run.baselineY + ink.y_bearing;
  double right = left + ink.width;
  double bottom = top + ink.height;
  // Only two opposite corners are mapped. This holds because the caller comes here only with no
  // rotation or shear, so the box stays axis-aligned; min and max cover flipped axes.
  cairo_matrix_transform_point(&userToDevice, &left, &top);
  cairo_matrix_transform_point(&userToDevice, &right, &bottom);
  // One spare pixel on every side for the antialiasing; the mask's device edges are whole pixels.
  const double x0 = std::floor(std::min(left, right)) - 1.0;
  const double y0 = std::floor(std::min(top, bottom)) - 1.0;
  // Worked example: left 10.3 and right 20.6 give x0 = 9 and width = ceil(20.6) − 9 + 1 = 13,
  // covering pixels 9 through 21.
  const int width = static_cast<int>(std::ceil(std::max(left, right)) - x0) + 1;
  const int height = static_cast<int>(std::ceil(std::max(top, bottom)) - y0) + 1;

  // The mask is kSubpixels times wider but the same height, since only horizontal placement is
  // refined.
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width * kSubpixels, height);
  cairo_matrix_t deviceToMask;
  // This matrix scales x by kSubpixels and moves the box corner to the origin. Multiplying after
  // userToDevice composes user to device to mask, so glyphs drawn in user coordinates land in the
  // mask.
  cairo_matrix_init(&deviceToMask, kSubpixels, 0.0, 0.0, 1.0, -x0 * kSubpixels, -y0);
  cairo_matrix_t userToMask;
  cairo_matrix_multiply(&userToMask, &userToDevice, &deviceToMask);
  cairo_t* drawing = cairo_create(mask);
  cairo_set_matrix(drawing, &userToMask);
  cairo_set_font_face(drawing, run.font->CairoFace());
  cairo_set_font_size(drawing, run.size);
  cairo_set_font_options(drawing, options);
  cairo_move_to(drawing, run.originX, run.baselineY);
  cairo_show_text(drawing, run.text.c_str());
  cairo_destroy(drawing);
  // The mask is flushed before its bytes are read directly.
  cairo_surface_flush(mask);

  // Each target pixel covers kSubpixels mask pixels side by side: their mean is its coverage.
  cairo_surface_t* coverage = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  // Cairo reports a failed surface through its status rather than a null pointer, so both are
  // checked before their data is touched.
  if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS || cairo_surface_status(coverage) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(coverage);
    cairo_surface_destroy(mask);
    return {};
  }
  const unsigned char* from = cairo_image_surface_get_data(mask);
  unsigned char* to = cairo_image_surface_get_data(coverage);
  const int fromStride = cairo_image_surface_get_stride(mask);
  const int toStride = cairo_image_surface_get_stride(coverage);
  for (int y = 0; y < height; ++y) {
    const unsigned char* in = from + static_cast<std::ptrdiff_t>(y) * fromStride;
    unsigned char* out = to + static_cast<std::ptrdiff_t>(y) * toStride;
    for (int x = 0; x < width; ++x, in += kSubpixels) {
      // Starting the sum at kSubpixels / 2 rounds the mean to nearest. For example, 255, 255, 0, 0
      // gives (2 + 510) / 4 = 128.
      int sum = kSubpixels / 2;
      for (int i = 0; i < kSubpixels; ++i)
        sum += in[i];
      out[x] = static_cast<unsigned char>(sum / kSubpixels);
    }
  }
  // The coverage bytes were written through the data pointer, so Cairo must be told they changed.
  cairo_surface_mark_dirty(coverage);
  cairo_surface_destroy(mask);
  // x0 and y0 are whole device pixels, which PaintMaskStraight requires.
  return {coverage, x0, y0};
}

// Paints `mask` in `source` (a premultiplied solid pixel) straight into the context's image, as Cairo would
// through the mask; false, having painted nothing, where only Cairo can (see StraightTarget).
bool PaintMaskStraight(cairo_t* context, const TextMask& mask, std::uint32_t source, std::vector<PixelBox>& clip) {
  // It falls back unless StraightTarget yields a writable image, the mask is A8 and the mask sits
  // on whole pixels.
  cairo_surface_t* target = StraightTarget(context, clip);
  if (target == nullptr || cairo_image_surface_get_format(mask.coverage) != CAIRO_FORMAT_A8 ||
      mask.x != std::floor(mask.x) || mask.y != std::floor(mask.y))
    return false;
  cairo_surface_flush(target);
  cairo_surface_flush(mask.coverage);
  const int targetWidth = cairo_image_surface_get_width(target);
  const int targetHeight = cairo_image_surface_get_height(target);
  unsigned char* pixels = cairo_image_surface_get_data(target);
  const int pixelStride = cairo_image_surface_get_stride(target);
  const unsigned char* coverage = cairo_image_surface_get_data(mask.coverage);
  const int coverageStride = cairo_image_surface_get_stride(mask.coverage);
  const int maskLeft = static_cast<int>(mask.x);
  const int maskTop = static_cast<int>(mask.y);
  const int maskRight = maskLeft + cairo_image_surface_get_width(mask.coverage);
  const int maskBottom = maskTop + cairo_image_surface_get_height(mask.coverage);
  // Each clip box is intersected with the mask and the target, and each surviving row is
  // composited as one span.
  for (const PixelBox& box : clip) {
    const int left = std::max({box.left, maskLeft, 0});
    const int right = std::min({box.right, maskRight, targetWidth});
    const int top = std::max({box.top, maskTop, 0});
    const int bottom = std::min({box.bottom, maskBottom, targetHeight});
    for (int y = top; left < right && y < bottom; ++y)
      PaintSolidOver(source, coverage + static_cast<std::ptrdiff_t>(y - maskTop) * coverageStride + (left - maskLeft),
                     reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * pixelStride) + left,
                     static_cast<std::size_t>(right - left));
  }
  // The pixels were written directly, so Cairo must be told the target changed.
  cairo_surface_mark_dirty(target);
  return true;
}

void ShowTextAtSubpixels(cairo_t* context, const TextRun& run, float opacity, const cairo_matrix_t& userToDevice,
                         const cairo_font_options_t* options, TextMaskCache* masks) {
  // Render is passed to the cache as a callable rather than called here, and it is used directly
  // only when there is no cache.
  const auto render = [&] { return RenderTextMask(context, run, userToDevice, options); };
  const auto paint = [&](const TextMask& mask) {
    if (mask.coverage == nullptr)
      return;
    // Labels are small and many: Cairo's set-up for each costs more than their pixels.
    if (masks != nullptr && PaintMaskStraight(context, mask, SolidSourcePixel(run.color, opacity), masks->ClipBoxes()))
      return;
    // The fallback masks with Cairo under the identity matrix, because mask.x and mask.y are
    // device coordinates. The source set by CairoText supplies the colour.
    cairo_save(context);
    cairo_identity_matrix(context);
    cairo_mask_surface(context, mask.coverage, mask.x, mask.y);
    cairo_restore(context);
  };
  // Without a cache the mask belongs to this call and is destroyed after painting.
  if (masks == nullptr) {
    const TextMask mask = render();
    paint(mask);
    cairo_surface_destroy(mask.coverage);
    return;
  }
  // The key holds the address of the text, the face, size, origin and full matrix. The same label
  // at another place or scale therefore gets a separate mask.
  const TextMaskKey key{
      &run.text,
      run.font->CairoFace(),
      run.size,
      run.originX,
      run.baselineY,
      {userToDevice.xx, userToDevice.yx, userToDevice.xy, userToDevice.yy, userToDevice.x0, userToDevice.y0}};
  paint(masks->Find(key, render));
}

} // namespace

void CairoFill(cairo_t* context, const Path& path, const Pattern& pattern, const FillOptions& options, float opacity,
               RasterCache* cache) {
  // Empty paths and invisible opacity return before any Cairo state is touched.
  if (path.IsEmpty() || !Visible(opacity))
    return;
  // Solid polygons (bars, boxes) are cheap to fill directly; curves and gradients are worth keeping.
  const bool worthKeeping = pattern.mType != PatternType::Solid || path.HasArcs();
  // This is a fill descriptor: not a stroke, no thickness or stroke options, with the caller's
  // fill rule.
  const ShapeDrawing shape{&path, &pattern, opacity, false, 0.f, nullptr, options.mFillRule};
  const auto paint = [&shape](cairo_t* target) {
    PaintFill(target, *shape.path, *shape.pattern, shape.fillRule, shape.opacity);
  };
  // If the cache declines, it returns false and the fill is painted directly.
  if (cache && worthKeeping && cache->Paint(context, shape, paint))
    return;
  paint(context);
}

void CairoStroke(cairo_t* context, const Path& path, const Pattern& pattern, float thickness,
                 const StrokeOptions& options, float opacity, RasterCache* cache, ThinStroker* thin) {
  // The negated comparison also rejects a NaN thickness.
  if (path.IsEmpty() || !Visible(opacity) || !(thickness > 0.f))
    return;
  // Traces change every frame, so keeping them would not pay; the thin stroker is what makes them cheap.
  const bool solid = pattern.mType == PatternType::Solid || pattern.mStops.size() < 2;
  // The thin stroker is offered only solid, undashed strokes. If it declines, the stroke continues
  // to the cache or to direct painting.
  if (thin && solid && options.mDash.mLengths.empty() &&
      thin->Paint(context, path, pattern.GetColor(), thickness, opacity))
    return;
  const ShapeDrawing shape{&path, &pattern, opacity, true, thickness, &options, FillRule::Winding};
  const auto paint = [&shape](cairo_t* target) {
    PaintStroke(target, *shape.path, *shape.pattern, shape.thickness, *shape.strokeOptions, shape.opacity);
  };
  // Unlike fills, every stroke that gets this far is offered to the cache.
  if (cache && cache->Paint(context, shape, paint))
    return;
  paint(context);
}

void CairoText(cairo_t* context, const TextRun& run, float opacity, TextMaskCache* masks) {
  // A missing font, empty text, non-positive or NaN size, or invisible opacity draws nothing.
  if (!run.font || run.text.empty() || !(run.size > 0.f) || !Visible(opacity))
    return;
  cairo_save(context);
  // The rotation is applied around the box centre, by translating there, rotating and translating
  // back.
  if (run.angle != 0.f) {
    cairo_translate(context, run.box.MW(), run.box.MH());
    cairo_rotate(context, run.angle * std::numbers::pi / 180.0);
    cairo_translate(context, -run.box.MW(), -run.box.MH());
  }
  cairo_set_font_face(context, run.font->CairoFace());
  cairo_set_font_size(context, run.size);
  cairo_font_options_t* options = cairo_font_options_create();
  // Metric and outline hinting are turned off, so glyph advances scale smoothly rather than
  // snapping to whole pixels.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(context, options);
  SetSource(context, Pattern(run.color), opacity);
  cairo_matrix_t userToDevice;
  cairo_get_matrix(context, &userToDevice);
  // Only a transform with no rotation or shear takes the mask route, because RenderTextMask maps
  // just two corners of the ink box.
  if (userToDevice.xy == 0.0 && userToDevice.yx == 0.0) {
    ShowTextAtSubpixels(context, run, opacity, userToDevice, options, masks);
  } else {
    // Turned text is rare: its outlines are filled where they lie.
    cairo_move_to(context, run.originX, run.baselineY);
    // cairo_text_path adds the glyph outlines to the path starting at the current point, and the
    // fill paints them with the source set above.
    cairo_text_path(context, run.text.c_str());
    cairo_fill(context);
    cairo_new_path(context);
  }
  // cairo_set_font_options copies the options, so this object is destroyed once the text is drawn.
  cairo_font_options_destroy(options);
  // Restoring undoes the rotation, font, options and source set for this run.
  cairo_restore(context);
}

void CairoSvg(cairo_t* context, const SvgImage& svg, const Rect& box, float opacity) {
  if (!svg.IsValid() || !Visible(opacity))
    return;
  cairo_save(context);
  // The whole image is composited in a group and faded once, so overlapping parts do not show
  // through each other as they would if each part were drawn at partial alpha.
  if (opacity < 1.f) {
    cairo_push_group(context);
    svg.Document()->Render(context, box);
    cairo_pop_group_to_source(context);
    cairo_paint_with_alpha(context, opacity);
  } else {
    svg.Document()->Render(context, box);
  }
  // Restoring drops the group source and any state the SVG renderer left behind.
  cairo_restore(context);
}

} // namespace iplug::igraphics
