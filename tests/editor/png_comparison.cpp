/*
 * Compares two PNG files pixel by pixel through cairo, reporting whether they match in size and
 * format, the mean absolute channel difference, and the fraction of pixels that differ noticeably.
 * Each file is loaded into a cairo image surface that a unique_ptr destroys. If either file fails
 * to load, or their width, height or format differ, the default result is returned, with sameSize
 * false and both measures 0.
 */
#include "png_comparison.h"

#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace tes::test {
namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Surface Read(const std::filesystem::path& file) {
  return Surface(cairo_image_surface_create_from_png(file.c_str()), &cairo_surface_destroy);
}

// This extracts one 8-bit channel from a packed 32-bit pixel. Shifts 0, 8, 16 and 24 cover all
// four bytes, alpha included.
int Channel(std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFFu); }

} // namespace

PngComparison ComparePngs(const std::filesystem::path& a, const std::filesystem::path& b) {
  PngComparison result;
  const Surface first = Read(a);
  const Surface second = Read(b);
  if (cairo_surface_status(first.get()) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_status(second.get()) != CAIRO_STATUS_SUCCESS) {
    return result;
  }
  const int width = cairo_image_surface_get_width(first.get());
  const int height = cairo_image_surface_get_height(first.get());
  if (width != cairo_image_surface_get_width(second.get()) || height != cairo_image_surface_get_height(second.get()) ||
      cairo_image_surface_get_format(first.get()) != cairo_image_surface_get_format(second.get())) {
    return result;
  }
  result.sameSize = true;
  // Flushing makes any pending cairo drawing visible in the raw data read below.
  cairo_surface_flush(first.get());
  cairo_surface_flush(second.get());
  double total = 0.0;
  long long differing = 0;
  // A row's stride can exceed width × 4, so each row is found by its byte stride rather than by
  // its pixel count.
  const std::ptrdiff_t strideA = cairo_image_surface_get_stride(first.get());
  const std::ptrdiff_t strideB = cairo_image_surface_get_stride(second.get());
  for (int y = 0; y < height; ++y) {
    const auto* rowA = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(first.get()) + y * strideA);
    const auto* rowB = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(second.get()) + y * strideB);
    for (int x = 0; x < width; ++x) {
      int largest = 0;
      for (const int shift : {0, 8, 16, 24}) {
        const int difference = std::abs(Channel(rowA[x], shift) - Channel(rowB[x], shift));
        total += difference;
        largest = std::max(largest, difference);
      }
      // A pixel counts as differing only if one channel differs by more than 32. For example, red
      // 40 apart counts, while every channel 32 apart does not.
      differing += largest > 32 ? 1 : 0;
    }
  }
  const double pixels = static_cast<double>(width) * height;
  // Four channels per pixel are summed. An image with no pixels gives 0 instead of a division by
  // zero.
  result.meanDifference = pixels > 0 ? total / (pixels * 4.0) : 0.0;
  result.differingFraction = pixels > 0 ? static_cast<double>(differing) / pixels : 0.0;
  return result;
}

} // namespace tes::test
