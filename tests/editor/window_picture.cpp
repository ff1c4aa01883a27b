/*
 * Turns pictures from two sources into one packed 0xRRGGBB, row-by-row form: PNG files read
 * through cairo, and an editor drawn into an image target. Rows cuts a band of rows out of a
 * picture, and Differing counts the pixels whose channels differ by more than a tolerance.
 */
#include "tests/editor/window_picture.h"

#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "framework/graphics/igraphics.h"
#include "framework/graphics/raster/image_target.h"

namespace tes::test {

Picture Picture::Rows(int top, int bottom) const {
  // Both bounds are clamped, so out-of-range or reversed rows give an empty band rather than a
  // read outside the picture. For example, with height 100, Rows(90, 120) yields the 10 rows from
  // 90 to 99.
  top = std::clamp(top, 0, height);
  bottom = std::clamp(bottom, top, height);
  Picture rows{width, bottom - top, {}};
  const auto first = rgb.begin() + static_cast<std::ptrdiff_t>(top) * width;
  rows.rgb.assign(first, first + static_cast<std::ptrdiff_t>(rows.height) * width);
  return rows;
}

Picture ReadPng(const std::filesystem::path& path) {
  Picture picture;
  // On failure cairo returns an error surface rather than null, so its status is checked and it is
  // destroyed in every case.
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    picture.width = cairo_image_surface_get_width(surface);
    picture.height = cairo_image_surface_get_height(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Rows may be padded, so each row is found by its stride rather than by width times 4. Each
    // 32-bit pixel keeps only its low 24 bits.
    const std::ptrdiff_t stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x)
        picture.rgb.push_back(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFFu);
  }
  cairo_surface_destroy(surface);
  return picture;
}

Picture PictureOf(const iplug::igraphics::IGraphics& graphics) {
  const auto* image = dynamic_cast<const iplug::igraphics::ImageTarget*>(&graphics.GetTarget());
  if (image == nullptr)
    return {};
  Picture picture{image->PixelWidth(), image->PixelHeight(), {}};
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const iplug::igraphics::Color c = image->PixelAt(x, y);
      // Packs each pixel into the same 0xRRGGBB layout that ReadPng produces, so pictures from the
      // two sources can be compared.
      picture.rgb.push_back(static_cast<std::uint32_t>((c.R << 16) | (c.G << 8) | c.B));
    }
  }
  return picture;
}

// A pixel counts once, however many of its channels differ. With tolerance 2, values 100 and 103
// differ while 100 and 102 do not.
int Differing(const Picture& a, const Picture& b, int tolerance) {
  if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size())
    return -1;
  int count = 0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i) {
    for (int shift : {0, 8, 16}) {
      const int ca = static_cast<int>((a.rgb[i] >> shift) & 0xFFu);
      const int cb = static_cast<int>((b.rgb[i] >> shift) & 0xFFu);
      if (std::abs(ca - cb) > tolerance) {
        ++count;
        break;
      }
    }
  }
  return count;
}

} // namespace tes::test
