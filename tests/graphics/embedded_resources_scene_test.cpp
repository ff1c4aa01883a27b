#include "graphics_test_support.h"

#include "resources/embedded_resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace iplug::igraphics {
namespace {

bool IsInk(const Color& c) { return c.R < 128 && c.G < 128 && c.B < 128; }

int InkPixels(const ImageTarget& image, const Rect& box) {
  int count = 0;
  for (int y = static_cast<int>(box.T); y < static_cast<int>(box.B); ++y)
    for (int x = static_cast<int>(box.L); x < static_cast<int>(box.R); ++x)
      count += IsInk(image.PixelAt(x, y)) ? 1 : 0;
  return count;
}

// The editor's four fonts and the logo come out of the module's own bytes: a scene with a line of text in
// each font and the logo renders, measures differently per font and writes a PNG.
TEST(EmbeddedResourcesScene, TextInEachFontAndTheLogo) {
  IGraphics g(nullptr, 360, 200);
  g.SetResourceLookup(tes::resources::FindResource);
  const char* fonts[] = {"Roboto-Regular", "Montserrat-Medium", "Abel-Regular", "forkawesome"};
  for (const char* font : fonts)
    ASSERT_TRUE(g.LoadFont(font, font)) << font;
  const SvgImage logo = g.LoadSVG("TessaroLogo.svg");
  ASSERT_TRUE(logo.IsValid());

  g.GetTarget().BeginFrame();
  g.FillRect(kColorWhite, Rect{0.f, 0.f, 360.f, 200.f});
  float widths[4] = {};
  for (int i = 0; i < 4; ++i) {
    const TextStyle style{20.f, kColorBlack, fonts[i], HAlign::Near, VAlign::Top};
    const char* text = i == 3 ? "\xef\x84\x87 \xef\x83\x87" : "Orvane 0 dB";
    Rect measured;
    g.MeasureText(style, text, measured);
    widths[i] = measured.W();
    g.DrawText(style, text, Rect{10.f, 10.f + 40.f * i, 250.f, 40.f + 40.f * i});
  }
  g.DrawSVG(logo, Rect{270.f, 10.f, 350.f, 90.f});
  g.GetTarget().EndFrame();

  auto& image = static_cast<ImageTarget&>(g.GetTarget());
  for (int i = 0; i < 4; ++i) {
    EXPECT_GT(widths[i], 0.f) << fonts[i];
    EXPECT_GT(InkPixels(image, Rect{10.f, 10.f + 40.f * i, 250.f, 40.f + 40.f * i}), 20) << fonts[i];
  }
  EXPECT_NE(widths[0], widths[1]);
  EXPECT_NE(widths[0], widths[2]);
  // The logo's dark square and its blue mark.
  const Color corner = image.PixelAt(280, 80);
  EXPECT_NEAR(corner.R, 0x27, 3);
  EXPECT_NEAR(corner.B, 0x2a, 3);
  const Color mark = image.PixelAt(300, 32);
  EXPECT_NEAR(mark.R, 0x48, 3);
  EXPECT_NEAR(mark.G, 0xc4, 3);
  EXPECT_NEAR(mark.B, 0xff, 3);

  const auto png = std::filesystem::temp_directory_path() / "orvane-embedded-scene.png";
  ASSERT_TRUE(image.WritePng(png.string()));
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
}

} // namespace
} // namespace iplug::igraphics
