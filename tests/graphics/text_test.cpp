/*
 * Tests text measuring and drawing in IGraphics. The fixture serves one font file through a
 * resource lookup and loads it as "Test", and FreeTypeAdvance computes a reference width from
 * FreeType's unscaled advances. Most tests draw into a RecordingTarget and check the recorded
 * call, while the pixel tests build their own IGraphics and read the ink from its ImageTarget. The
 * remaining tests cover a custom measurer, font fallback, having no font at all, malformed UTF-8,
 * and ValidUtf8's replacement rules.
 */
#include "graphics_test_support.h"

#include "framework/graphics/core/valid_utf8.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace iplug::igraphics {
namespace {

using test::kTestFontPath;
using test::ReadFileBytes;

// Each test gets a fresh 200 by 100 IGraphics with the font bytes already loaded.
class TextTest : public ::testing::Test {
protected:
  void SetUp() override {
    fontBytes = ReadFileBytes(kTestFontPath);
    ASSERT_FALSE(fontBytes.empty()) << "install fonts-dejavu-core";
    // Any name other than "Test.ttf" resolves to an empty span, which is what makes the load of
    // "Missing.ttf" fail later on.
    graphics.SetResourceLookup([this](std::string_view name) {
      return name == "Test.ttf" ? std::span<const std::uint8_t>(fontBytes) : std::span<const std::uint8_t>();
    });
    ASSERT_TRUE(graphics.LoadFont("Test", "Test.ttf"));
  }

  // Advance width straight from FreeType's unhinted metrics: the reference for MeasureText.
  double FreeTypeAdvance(const char* text, double size) const {
    // A separate FreeType library and face are opened for each call and released before returning.
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Init_FreeType(&library);
    FT_New_Memory_Face(library, fontBytes.data(), static_cast<FT_Long>(fontBytes.size()), 0, &face);
    double advance = 0.0;
    for (const char* c = text; *c; ++c) {
      // Each byte is treated as one character code, and advances are summed without kerning, so
      // the reference only holds for ASCII text.
      FT_Load_Char(face, static_cast<unsigned char>(*c), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
      advance += face->glyph->metrics.horiAdvance;
    }
    // Unscaled advances are in font units, so they are scaled by size over units per em; for
    // example, 1024 units in a 2048-unit em at size 18 give 9 points.
    advance *= size / face->units_per_EM;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return advance;
  }

  std::vector<std::uint8_t> fontBytes;
  IGraphics graphics{nullptr, 200, 100, std::make_unique<RecordingTarget>()};
};

// The height is the font size itself, not the glyphs' extent.
TEST_F(TextTest, WidthIsTheFontsAdvanceAndHeightIsTheSize) {
  const TextStyle style(18.f, kColorBlack, "Test");
  Rect r;
  const float width = graphics.MeasureText(style, "Gain -3.5 dB", r);
  EXPECT_NEAR(width, FreeTypeAdvance("Gain -3.5 dB", 18.0), 0.01);
  EXPECT_NEAR(r.W(), width, 1e-4f);
  EXPECT_FLOAT_EQ(r.H(), 18.f);
  graphics.Resize(200, 100, 1.5f); // unscaled points whatever the window scale
  Rect scaled;
  EXPECT_FLOAT_EQ(graphics.MeasureText(style, "Gain -3.5 dB", scaled), width);
}

// Where the measured box should land relative to the origin of an empty rectangle, as multiples of
// the text's width and height.
struct AlignCase {
  HAlign h;
  VAlign v;
  float left; // in widths
  float top;  // in heights
};

TEST_F(TextTest, MeasuredBoxIsAlignedInTheGivenRectangle) {
  // With Center and Middle at size 12, a width w gives L = -0.5w, R = 0.5w, T = -6 and B = 6.
  const AlignCase cases[] = {
      {HAlign::Near, VAlign::Top, 0.f, 0.f},     {HAlign::Center, VAlign::Middle, -0.5f, -0.5f},
      {HAlign::Far, VAlign::Bottom, -1.f, -1.f}, {HAlign::Near, VAlign::Bottom, 0.f, -1.f},
      {HAlign::Far, VAlign::Top, -1.f, 0.f},     {HAlign::Center, VAlign::Top, -0.5f, 0.f},
  };
  for (const AlignCase& c : cases) {
    const TextStyle style(12.f, kColorBlack, "Test", c.h, c.v);
    Rect r; // all zero at the origin, as callers pass it
    const float w = graphics.MeasureText(style, "-99.9", r);
    ASSERT_GT(w, 0.f);
    EXPECT_NEAR(r.L, c.left * w, 1e-3f);
    EXPECT_NEAR(r.R, (c.left + 1.f) * w, 1e-3f);
    EXPECT_NEAR(r.T, c.top * 12.f, 1e-3f);
    EXPECT_NEAR(r.B, (c.top + 1.f) * 12.f, 1e-3f);
  }
}

// Even when the rectangle passed in is non-empty, empty text returns zero and empties the
// rectangle.
TEST_F(TextTest, EmptyTextMeasuresAsTheEmptyRectangle) {
  Rect r{10.f, 10.f, 50.f, 30.f};
  EXPECT_EQ(graphics.MeasureText(TextStyle(12.f, kColorBlack, "Test"), "", r), 0.f);
  EXPECT_TRUE(r.Empty());
}

// The recorded bounds must equal the box MeasureText gives for the same area, so drawing and
// measuring agree on placement.
TEST_F(TextTest, DrawTextPlacesTheMeasuredBoxInsideItsRectangle) {
  const Rect area{20.f, 30.f, 180.f, 70.f};
  for (const HAlign h : {HAlign::Near, HAlign::Center, HAlign::Far}) {
    const TextStyle style(14.f, Color{255, 1, 2, 3}, "Test", h, VAlign::Bottom);
    Rect measured = area;
    graphics.MeasureText(style, "Threshold", measured);
    auto& recording = static_cast<RecordingTarget&>(graphics.GetTarget());
    recording.ClearCalls();
    // The blend weight is carried through unchanged into the recorded call.
    const Blend blend{BlendMode::Default, 0.25f};
    graphics.DrawText(style, "Threshold", area, &blend);
    ASSERT_EQ(recording.Calls().size(), 1u);
    const DrawCall& call = recording.Calls().front();
    EXPECT_EQ(call.op, DrawOp::DrawText);
    EXPECT_EQ(call.text, "Threshold");
    EXPECT_EQ(call.bounds, measured);
    EXPECT_EQ(call.color, (Color{255, 1, 2, 3}));
    EXPECT_FLOAT_EQ(call.blendWeight, 0.25f);
    // With Bottom alignment, the box's bottom edge sits on the area's bottom edge at 70.
    EXPECT_FLOAT_EQ(call.bounds.B, area.B);
  }
}

TEST_F(TextTest, AnInstalledMeasurerSetsTheWidthsOfMeasuredAndDrawnText) {
  // Two points per byte: independent of font and size.
  graphics.SetTextMeasurer([](const TextStyle&, std::string_view text) { return 2.f * text.size(); });
  const TextStyle style(14.f, Color{255, 1, 2, 3}, "Test", HAlign::Center, VAlign::Middle);
  Rect measured;
  // Four bytes at two points each give 8, whatever the font and size.
  EXPECT_EQ(graphics.MeasureText(style, "abcd", measured), 8.f);
  // Centred on the origin, the width of 8 gives -4 to 4 and the size of 14 gives -7 to 7.
  EXPECT_EQ(measured, (Rect{-4.f, -7.f, 4.f, 7.f}));
  auto& recording = static_cast<RecordingTarget&>(graphics.GetTarget());
  recording.ClearCalls();
  graphics.DrawText(style, "abcd", Rect{0.f, 0.f, 100.f, 20.f});
  ASSERT_EQ(recording.Calls().size(), 1u);
  // In the 100 by 20 rectangle, the centre is (50, 10), so the 8 by 14 box spans 46 to 54 across
  // and 3 to 17 down.
  EXPECT_EQ(recording.Calls()[0].bounds, (Rect{46.f, 3.f, 54.f, 17.f}));
  EXPECT_EQ(recording.Calls()[0].font, "Test");
  EXPECT_EQ(recording.Calls()[0].size, 14.f);
  graphics.SetTextMeasurer(nullptr); // back to the font
  // With the measurer removed, widths come from the font's advances again.
  EXPECT_NEAR(graphics.MeasureText(style, "abcd", measured), FreeTypeAdvance("abcd", 14.0), 0.01);
}

// Built without a target, this IGraphics draws into pixels, which the test reads through
// ImageTarget.
TEST_F(TextTest, GlyphsStayInsideTheirBoxHorizontally) {
  IGraphics image(nullptr, 200, 60);
  image.LoadFont("Test", std::span<const std::uint8_t>(fontBytes));
  const TextStyle style(20.f, kColorBlack, "Test", HAlign::Center, VAlign::Middle);
  Rect box{0.f, 0.f, 200.f, 60.f};
  image.MeasureText(style, "HHHH", box);
  image.GetTarget().BeginFrame();
  image.DrawText(style, "HHHH", Rect{0.f, 0.f, 200.f, 60.f});
  image.GetTarget().EndFrame();
  auto& target = static_cast<ImageTarget&>(image.GetTarget());
  // The bounds start inverted, so the first inked pixel sets all four of them, and an inkRight of
  // -1 means nothing was drawn.
  int inkLeft = 200, inkRight = -1, inkTop = 60, inkBottom = -1;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x)
      if (target.PixelAt(x, y).A > 64) {
        inkLeft = std::min(inkLeft, x);
        inkRight = std::max(inkRight, x);
        inkTop = std::min(inkTop, y);
        inkBottom = std::max(inkBottom, y);
      }
  ASSERT_GE(inkRight, 0) << "nothing drawn";
  EXPECT_GE(inkLeft, static_cast<int>(box.L));
  // The extra pixel allows for an edge that falls partway into a pixel, since the cast truncates
  // the box's right and bottom edges.
  EXPECT_LE(inkRight, static_cast<int>(box.R) + 1);
  EXPECT_GE(inkTop, static_cast<int>(box.T));
  EXPECT_LE(inkBottom, static_cast<int>(box.B) + 1);
  // Centred: the ink is balanced about the middle within a couple of pixels (side bearings).
  EXPECT_NEAR(0.5 * (inkLeft + inkRight), 100.0, 2.0);
}

// Glyphs land at their true positions, not at whole pixels: moving the text by an eighth of a point moves
// its ink by an eighth of a point, within the quarter pixel glyphs are placed to, at full size and below.
// Rounded to whole pixels, the ink would jump by up to half a pixel.
TEST_F(TextTest, TextMovesByFractionsOfAPixel) {
  for (const float scale : {1.f, 0.8f, 0.75f}) {
    SCOPED_TRACE(scale);
    IGraphics image(nullptr, 120, 40);
    // Scales of 0.8 and 0.75 make a point smaller than a pixel, which is where rounding glyph
    // positions would show most.
    image.Resize(120, 40, scale);
    image.LoadFont("Test", std::span<const std::uint8_t>(fontBytes));
    const TextStyle style(13.f, kColorBlack, "Test", HAlign::Near, VAlign::Middle);
    // Returns the alpha-weighted mean x of the ink, taken at pixel centres and converted back to
    // points by dividing by the scale.
    const auto inkCentre = [&](float left) {
      auto& target = static_cast<ImageTarget&>(image.GetTarget());
      target.BeginFrame();
      image.DrawText(style, "thre shold", Rect{left, 0.f, 120.f, 40.f});
      target.EndFrame();
      double weight = 0.0, moment = 0.0;
      for (int y = 0; y < target.PixelHeight(); ++y)
        for (int x = 0; x < target.PixelWidth(); ++x) {
          weight += target.PixelAt(x, y).A;
          moment += target.PixelAt(x, y).A * (x + 0.5);
        }
      return moment / weight / scale; // in points
    };
    const double start = inkCentre(10.f);
    // The tolerance widens as the scale shrinks: it is 0.15 points at scale 1 and 0.2 points at
    // 0.75.
    for (int eighths = 1; eighths <= 8; ++eighths)
      EXPECT_NEAR(inkCentre(10.f + eighths / 8.f) - start, eighths / 8.0, 0.15 / scale) << eighths << "/8";
  }
}

// An unknown family must measure exactly like the loaded one.
TEST_F(TextTest, MissingFontFallsBackToALoadedOne) {
  Rect fallback, own;
  graphics.MeasureText(TextStyle(12.f, kColorBlack, "NoSuchFont"), "abc", fallback);
  graphics.MeasureText(TextStyle(12.f, kColorBlack, "Test"), "abc", own);
  EXPECT_EQ(fallback, own);
  EXPECT_FALSE(graphics.LoadFont("Other", "Missing.ttf"));
}

// With no font loaded at all, the height is still the size, and drawing must simply return.
TEST_F(TextTest, WithoutAnyFontTextStillMeasuresAndDrawsWithoutCrashing) {
  IGraphics bare(nullptr, 100, 40);
  Rect r;
  bare.MeasureText(TextStyle(12.f, kColorBlack, "Roboto-Regular"), "abc", r);
  EXPECT_FLOAT_EQ(r.H(), 12.f);
  bare.DrawText(TextStyle(12.f, kColorBlack, "Roboto-Regular"), "abc", Rect{0.f, 0.f, 100.f, 40.f});
}

// The measurement of "abc" taken before and after the bad input must be identical, so the bad
// input must leave nothing behind that affects later text.
TEST_F(TextTest, MalformedUtf8AndIconCodePointsDoNotBreakLaterText) {
  const TextStyle style(12.f, kColorBlack, "Test");
  Rect before;
  graphics.MeasureText(style, "abc", before);
  Rect bad;
  graphics.MeasureText(style, "a\xff\xfe b \xEF\x84\x87 \xEF\x83\x87", bad);
  EXPECT_GT(bad.W(), 0.f);
  // A lone lead byte with nothing after it.
  graphics.DrawText(style, "\xC3", Rect{0.f, 0.f, 50.f, 20.f});
  Rect after;
  graphics.MeasureText(style, "abc", after);
  EXPECT_EQ(before, after);
}

// Valid input comes back unchanged, and each byte of a malformed sequence becomes its own U+FFFD,
// encoded as EF BF BD, which is why an overlong pair gives two replacements and a surrogate gives
// three.
TEST(ValidUtf8Text, ReplacesMalformedSequences) {
  EXPECT_EQ(ValidUtf8("ok \xEF\x84\x87"), "ok \xEF\x84\x87");
  EXPECT_EQ(ValidUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");                 // overlong
  EXPECT_EQ(ValidUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"); // surrogate
  // An embedded NUL byte is replaced as well, so the string_view length, not a terminator, bounds
  // the input.
  EXPECT_EQ(ValidUtf8(std::string_view("a\0b", 3)), "a\xEF\xBF\xBD"
                                                    "b");
}

} // namespace
} // namespace iplug::igraphics
