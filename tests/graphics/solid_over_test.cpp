/*
 * Tests the blending routines PaintSolidOver and PaintImageOver against Cairo, requiring exactly
 * equal pixels rather than near ones. Each test builds the same deterministic grid of
 * premultiplied ARGB32 backgrounds, paints it once with Cairo and once with the routine under
 * test, one row at a time, and compares the results. The solid test paints through a coverage
 * ramp, the image test paints a shuffled copy of the backgrounds over themselves, and a last test
 * checks that zero coverage leaves pixels untouched.
 */
#include "framework/graphics/raster/solid_over.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace iplug::igraphics {
namespace {

// Rows are reached through Cairo's stride, not the width, because Cairo may pad each row; every
// copy into or out of a surface therefore goes row by row.
unsigned char* RowOf(cairo_surface_t* surface, int y) {
  return cairo_image_surface_get_data(surface) +
         static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface);
}

// Every coverage 0..255 against rows of premultiplied backgrounds: clear, opaque, translucent, and a spread of
// pseudo-random ones.
constexpr int kWidth = 256;
// Row 0 is fully transparent, row 1 opaque, row 2 half alpha, and rows 3 to 39 take random alphas,
// giving 10240 pixels in all.
constexpr int kRows = 40;

// A fixed seed and a linear congruential step make the pixels the same on every run, so a failure
// can be reproduced.
std::vector<std::uint32_t> Backgrounds() {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kRows);
  std::uint32_t seed = 12345;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const auto row = static_cast<int>(i / kWidth);
    seed = seed * 1664525u + 1013904223u;
    // The alpha for rows from 3 on is the top byte of the first step, and the colour channels come
    // from the bytes of the second step.
    const std::uint32_t alpha = row == 0 ? 0u : row == 1 ? 255u : row == 2 ? 128u : seed >> 24;
    seed = seed * 1664525u + 1013904223u;
    // Each channel is scaled by alpha so it never exceeds it, as premultiplied pixels need: a raw
    // byte of 200 at alpha 128 becomes 200 * 128 / 255 = 100 after integer division.
    const auto channel = [&](int shift) { return alpha == 0 ? 0u : ((seed >> shift) & 0xffu) * alpha / 255u; };
    pixels[i] = alpha << 24 | channel(0) << 16 | channel(8) << 8 | channel(16);
  }
  return pixels;
}

// The backgrounds after Cairo painted `color` times `opacity` through a mask whose column x holds coverage x.
std::vector<std::uint32_t> CairoPaints(const Color& color, float opacity) {
  // The A8 mask holds one coverage byte per pixel, and column x holds x, so each row runs through
  // every coverage from 0 to 255.
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kRows);
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, kWidth, kRows);
  const std::vector<std::uint32_t> backgrounds = Backgrounds();
  for (int y = 0; y < kRows; ++y) {
    std::memcpy(RowOf(image, y), backgrounds.data() + static_cast<std::size_t>(y) * kWidth,
                kWidth * sizeof(std::uint32_t));
    unsigned char* coverage = RowOf(mask, y);
    for (int x = 0; x < kWidth; ++x)
      coverage[x] = static_cast<unsigned char>(x);
  }
  // Cairo must be told the pixel data was written directly before it draws, and must be flushed
  // before the data is read back.
  cairo_surface_mark_dirty(image);
  cairo_surface_mark_dirty(mask);
  cairo_t* context = cairo_create(image);
  // Opacity is folded into the source alpha, which is the same pair that SolidSourcePixel
  // receives.
  cairo_set_source_rgba(context, color.R / 255.0, color.G / 255.0, color.B / 255.0, color.A / 255.0 * opacity);
  cairo_mask_surface(context, mask, 0.0, 0.0);
  cairo_destroy(context);
  cairo_surface_flush(image);
  std::vector<std::uint32_t> result(backgrounds.size());
  for (int y = 0; y < kRows; ++y)
    std::memcpy(result.data() + static_cast<std::size_t>(y) * kWidth, RowOf(image, y), kWidth * sizeof(std::uint32_t));
  cairo_surface_destroy(mask);
  cairo_surface_destroy(image);
  return result;
}

TEST(SolidOver, PaintsThePixelsCairoPaintsThroughAMask) {
  const struct {
    Color color;
    float opacity;
  } cases[] = {
      {{255, 255, 255, 255}, 1.f}, {{255, 0, 0, 0}, 1.f},        {{255, 87, 201, 33}, 1.f}, {{255, 87, 201, 33}, 0.5f},
      {{200, 250, 20, 140}, 1.f},  {{200, 250, 20, 140}, 0.37f}, {{1, 255, 255, 255}, 1.f}, {{255, 255, 128, 3}, 0.01f},
      {{0, 255, 255, 255}, 1.f},   {{128, 17, 99, 222}, 0.8f},
  };
  // Every case is painted over a fresh copy of the backgrounds.
  for (const auto& [color, opacity] : cases) {
    SCOPED_TRACE(testing::Message() << "colour " << color.A << "," << color.R << "," << color.G << "," << color.B
                                    << " opacity " << opacity);
    std::vector<std::uint32_t> pixels = Backgrounds();
    // One coverage row, matching a mask row in CairoPaints, serves every background row.
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(kWidth));
    for (int x = 0; x < kWidth; ++x)
      coverage[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(x);
    for (int y = 0; y < kRows; ++y)
      PaintSolidOver(SolidSourcePixel(color, opacity), coverage.data(),
                     pixels.data() + static_cast<std::size_t>(y) * kWidth, kWidth);
    // Exact equality is required, so a rounding difference in a single channel of one pixel fails
    // the case.
    EXPECT_EQ(pixels, CairoPaints(color, opacity));
  }
}

// Every backgrounds' row painted over every other, as Cairo paints one image onto another at a whole-pixel offset.
TEST(SolidOver, PaintsTheImagesCairoPaintsOverOneAnother) {
  // The destination starts as the backgrounds themselves, and the sources are the same pixels
  // rearranged.
  const std::vector<std::uint32_t> sources = Backgrounds();
  std::vector<std::uint32_t> shifted(sources.size());
  for (std::size_t i = 0; i < sources.size(); ++i)
    shifted[i] = sources[(i * 7 + 3) % sources.size()]; // each pixel over a different background
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kRows);
  cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kRows);
  for (int y = 0; y < kRows; ++y) {
    std::memcpy(RowOf(image, y), sources.data() + static_cast<std::size_t>(y) * kWidth, kWidth * sizeof(std::uint32_t));
    std::memcpy(RowOf(source, y), shifted.data() + static_cast<std::size_t>(y) * kWidth,
                kWidth * sizeof(std::uint32_t));
  }
  cairo_surface_mark_dirty(image);
  cairo_surface_mark_dirty(source);
  cairo_t* context = cairo_create(image);
  // Filling the whole rectangle with the source surface uses Cairo's default OVER operator at a
  // zero offset, which is the blend PaintImageOver must reproduce.
  cairo_rectangle(context, 0.0, 0.0, kWidth, kRows);
  cairo_set_source_surface(context, source, 0.0, 0.0);
  cairo_fill(context);
  cairo_destroy(context);
  cairo_surface_flush(image);

  std::vector<std::uint32_t> pixels = sources;
  for (int y = 0; y < kRows; ++y)
    PaintImageOver(shifted.data() + static_cast<std::size_t>(y) * kWidth,
                   pixels.data() + static_cast<std::size_t>(y) * kWidth, kWidth);
  for (int y = 0; y < kRows; ++y) {
    // The comparison goes row by row through the stride, so any padding in Cairo's rows is left
    // out.
    const auto* row = reinterpret_cast<const std::uint32_t*>(RowOf(image, y));
    EXPECT_EQ(std::vector<std::uint32_t>(row, row + kWidth),
              std::vector<std::uint32_t>(pixels.begin() + static_cast<std::ptrdiff_t>(y) * kWidth,
                                         pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * kWidth))
        << "row " << y;
  }
  cairo_surface_destroy(source);
  cairo_surface_destroy(image);
}

// The whole 10240-pixel grid is passed as one run, so the runs of empty coverage cross row
// boundaries.
TEST(SolidOver, LeavesPixelsWithoutCoverageAlone) {
  std::vector<std::uint32_t> pixels = Backgrounds();
  const std::vector<std::uint32_t> before = pixels;
  std::vector<std::uint8_t> coverage(pixels.size(), 0);
  coverage[13] = 255; // one pixel amid runs of empty ones
  PaintSolidOver(0xff102030u, coverage.data(), pixels.data(), pixels.size());
  EXPECT_EQ(pixels[13], 0xff102030u);
  // Restoring the one painted pixel lets the comparison that follows check that every other pixel
  // is unchanged.
  pixels[13] = before[13];
  EXPECT_EQ(pixels, before);
}

} // namespace
} // namespace iplug::igraphics
