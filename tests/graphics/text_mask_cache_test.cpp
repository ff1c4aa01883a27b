#include "graphics_test_support.h"

#include "framework/graphics/raster/cairo_painter.h"
#include "framework/graphics/raster/font_library.h"
#include "framework/graphics/raster/text_mask_cache.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace iplug::igraphics {
namespace {

// The pixels of a grey image after `runs` were drawn on it at `scale`, through `masks` (or none).
std::vector<unsigned char> Draw(const std::vector<TextRun>& runs, float scale, TextMaskCache* masks) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 300, 120);
  cairo_t* context = cairo_create(image);
  cairo_set_source_rgb(context, 0.4, 0.5, 0.6);
  cairo_paint(context);
  cairo_scale(context, scale, scale);
  for (const TextRun& run : runs)
    CairoText(context, run, 0.8f, masks);
  cairo_destroy(context);
  cairo_surface_flush(image);
  const auto* data = cairo_image_surface_get_data(image);
  std::vector<unsigned char> pixels(data,
                                    data + static_cast<std::ptrdiff_t>(cairo_image_surface_get_stride(image)) * 120);
  cairo_surface_destroy(image);
  return pixels;
}

class TextMaskCacheTest : public ::testing::Test {
protected:
  void SetUp() override {
    bytes = test::ReadFileBytes(test::kTestFontPath);
    ASSERT_FALSE(bytes.empty()) << "install fonts-dejavu-core";
    face = FontFace::FromBytes(bytes);
    ASSERT_NE(face, nullptr);
  }

  TextRun Run(const std::string& text, float x, float y, float size = 13.f) const {
    TextRun run;
    run.text = text;
    run.font = face.get();
    run.size = size;
    run.color = {255, 250, 240, 10};
    run.box = {x, y - size, x + 150.f, y};
    run.originX = x;
    run.baselineY = y;
    return run;
  }

  std::vector<std::uint8_t> bytes;
  std::unique_ptr<FontFace> face;
};

// A kept mask paints what rendering the run afresh paints, frame after frame, and runs that differ in text,
// place (to a fraction of a pixel), size or scale each get their own.
TEST_F(TextMaskCacheTest, KeptMasksPaintWhatAFreshRenderPaints) {
  const std::vector<TextRun> runs{Run("-12 dB", 10.f, 30.f),  Run("-12 dB", 10.25f, 30.f),
                                  Run("-12 dB", 10.f, 30.5f), Run("-12 dB", 10.f, 30.f, 14.f),
                                  Run("-13 dB", 10.f, 30.f),  Run("Threshold", 40.f, 70.f),
                                  Run(" ", 100.f, 100.f)};
  TextMaskCache masks;
  for (const float scale : {1.f, 1.5f}) {
    SCOPED_TRACE(scale);
    const std::vector<unsigned char> fresh = Draw(runs, scale, nullptr);
    EXPECT_EQ(Draw(runs, scale, &masks), fresh); // rendered into the cache
    EXPECT_EQ(Draw(runs, scale, &masks), fresh); // painted from it
  }
  EXPECT_EQ(masks.Size(), 2 * runs.size());
}

TEST_F(TextMaskCacheTest, RunsThatKeepChangingDoNotGrowItWithoutEnd) {
  TextMaskCache masks;
  std::vector<TextRun> runs;
  runs.reserve(2000);
  for (int i = 0; i < 2000; ++i)
    runs.push_back(Run(std::to_string(i), 10.f, 30.f));
  Draw(runs, 1.f, &masks);
  EXPECT_GT(masks.Size(), 0u);
  EXPECT_LE(masks.Size(), 512u);
}

} // namespace
} // namespace iplug::igraphics
