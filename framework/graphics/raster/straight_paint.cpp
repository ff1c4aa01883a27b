/*
 * Decides whether a Cairo context's drawing may be written straight into its target image. It
 * first checks the target, group, pixel format, device offset and operator, then reads the clip as
 * device rectangles, keeping the target only when every clip edge falls on a whole pixel.
 */
#include "framework/graphics/raster/straight_paint.h"

#include <cairo.h>

namespace iplug::igraphics {

cairo_surface_t* StraightTarget(cairo_t* context, std::vector<PixelBox>& clip) {
  cairo_surface_t* target = cairo_get_target(context);
  double offsetX = 0.0, offsetY = 0.0;
  cairo_surface_get_device_offset(target, &offsetX, &offsetY);
  if (cairo_get_group_target(context) != target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32 || offsetX != 0.0 || offsetY != 0.0 ||
      cairo_get_operator(context) != CAIRO_OPERATOR_OVER) {
    return nullptr;
  }
  // Under the identity matrix the clip comes back in device pixels; save and restore put the
  // caller's matrix back.
  cairo_save(context);
  cairo_identity_matrix(context);
  cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(context);
  cairo_restore(context);
  // A clip Cairo cannot list as rectangles fails here, so the target is refused.
  bool whole = list->status == CAIRO_STATUS_SUCCESS;
  clip.clear();
  for (int i = 0; whole && i < list->num_rectangles; ++i) {
    const cairo_rectangle_t& r = list->rectangles[i];
    const PixelBox box{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.x + r.width),
                       static_cast<int>(r.y + r.height)};
    // A clip edge inside a pixel paints it partly: only Cairo knows how.
    whole = box.left == r.x && box.top == r.y && box.right == r.x + r.width && box.bottom == r.y + r.height;
    clip.push_back(box);
  }
  cairo_rectangle_list_destroy(list);
  return whole ? target : nullptr;
}

} // namespace iplug::igraphics
