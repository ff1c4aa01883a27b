#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/control_style.h"
#include "controls/theme_colors.h"
#include "editor/editor_constants.h"
#include "editor_fixture.h"
#include "framework/graphics/core/recording_target.h"
#include "png_comparison.h"

namespace tes::test {
namespace {

using iplug::igraphics::DrawCall;
using iplug::igraphics::DrawOp;
using iplug::igraphics::RecordingTarget;

void ExpectNear(const Color& actual, const Color& expected, int tolerance, const char* where) {
  EXPECT_NEAR(actual.R, expected.R, tolerance) << where;
  EXPECT_NEAR(actual.G, expected.G, tolerance) << where;
  EXPECT_NEAR(actual.B, expected.B, tolerance) << where;
}

// The header runs from the theme's colour 7 at its left edge to its colour 0 at its right edge, and follows a
// theme change at the next frame.
TEST(EditorDrawing, HeaderGradientEndsInTheThemesColours) {
  EditorFixture editor;
  ASSERT_TRUE(editor.Open());
  for (const int theme : {0, 6}) {
    SCOPED_TRACE(theme);
    if (theme != 0) {
      editor.Click(300, 72);
      editor.ChooseFromMenu(272, 416, theme);
      editor.Frame();
    }
    const auto& colors = control::kThemes[static_cast<std::size_t>(theme)];
    ExpectNear(editor.Pixel(0.5f, 2.5f), colors[control::PaletteRole::kAccent], 3, "left end");
    ExpectNear(editor.Pixel(1039.5f, 2.5f), colors[control::PaletteRole::kFace], 3, "right end");
    ExpectNear(editor.Pixel(1039.5f, 200.f), colors[control::PaletteRole::kFace], 0, "background");
  }
}

// At another window scale the header scales with the window: the gradient still spans the whole width, and the
// strip still ends 48 points down, now 72 pixels.
TEST(EditorDrawing, HeaderScalesWithTheWindow) {
  EditorFixture editor;
  editor.Plugin().Settings().scale_selection.exchange(5); // 150 %
  ASSERT_TRUE(editor.Open());
  editor.Frame();
  ASSERT_FLOAT_EQ(editor.Graphics().GetDrawScale(), 1.5f);
  const auto& colors = control::kThemes[0];
  ExpectNear(editor.Pixel(0.5f, 2.5f), colors[control::PaletteRole::kAccent], 3, "left end");
  ExpectNear(editor.Pixel(1039.5f, 2.5f), colors[control::PaletteRole::kFace], 3, "right end");
  ExpectNear(editor.Pixel(0.5f, 47.5f), colors[control::PaletteRole::kAccent], 3, "last header row"); // pixel row 71
  ExpectNear(editor.Pixel(0.5f, 48.5f), colors[control::PaletteRole::kFace], 0, "first row below");   // pixel row 72
}

std::vector<DrawCall> TextCalls(const RecordingTarget& target, const char* text) {
  std::vector<DrawCall> found;
  std::ranges::copy_if(target.Calls(), std::back_inserter(found),
                       [text](const DrawCall& call) { return call.op == DrawOp::DrawText && call.text == text; });
  return found;
}

// The product name is white in every theme and never fades; the About text takes the theme's colour 13 and
// fades with its page.
TEST(EditorDrawing, HeaderAndAboutTextStyles) {
  EditorFixture editor;
  auto make = editor.Plugin().makeGraphicsFunc;
  editor.Plugin().makeGraphicsFunc = [make] {
    IGraphics* graphics = make();
    graphics->SetTarget(std::make_unique<RecordingTarget>());
    return graphics;
  };
  editor.Plugin().Settings().theme_selection.exchange(7);
  ASSERT_TRUE(editor.Open());
  auto& target = dynamic_cast<RecordingTarget&>(editor.Graphics().GetTarget());
  const auto& colors = control::kThemes[7];

  editor.Click(380, 72); // About, shown at once the first time
  editor.Frame();
  const std::vector<DrawCall> title = TextCalls(target, "Orvane");
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title[0].font, "Montserrat-Medium");
  EXPECT_FLOAT_EQ(title[0].size, 24.f);
  EXPECT_EQ(title[0].color, iplug::igraphics::kColorWhite);
  EXPECT_FLOAT_EQ(title[0].bounds.L, 32.f); // left-aligned 32 from the window's edge
  EXPECT_FLOAT_EQ(title[0].bounds.MH(), 24.f);
  std::vector<DrawCall> about = TextCalls(target, kAboutText);
  ASSERT_EQ(about.size(), 1u);
  EXPECT_EQ(about[0].font, "Abel-Regular");
  EXPECT_FLOAT_EQ(about[0].size, 18.f);
  EXPECT_EQ(about[0].color, colors[control::PaletteRole::kText]);
  EXPECT_FLOAT_EQ(about[0].bounds.R, 416.f);
  EXPECT_FLOAT_EQ(about[0].blendWeight, 1.f);

  // Away and back: the second time the About page fades in, its text with it; the header stays opaque.
  editor.Click(200, 72);
  editor.RunFor(200.0);
  editor.Click(380, 72);
  editor.Frame(75.0);
  about = TextCalls(target, kAboutText);
  ASSERT_EQ(about.size(), 1u);
  EXPECT_NEAR(about[0].blendWeight, 0.5f, 1e-5);
  EXPECT_FLOAT_EQ(TextCalls(target, "Orvane")[0].blendWeight, 1.f);
  const auto logos = std::ranges::count_if(target.Calls(), [](const DrawCall& c) { return c.op == DrawOp::DrawSVG; });
  EXPECT_EQ(logos, 2); // header and About panel
}

// One picture of the whole window per kind of theme, compared with the one committed, allowing for small
// differences of font rendering. ORVANE_UPDATE_GOLDENS=1 writes them anew.
TEST(EditorDrawing, WholeWindowLooksAsCommitted) {
  for (const int theme : {0, 4}) {
    SCOPED_TRACE(theme);
    EditorFixture editor;
    editor.Plugin().Settings().theme_selection.exchange(theme);
    ASSERT_TRUE(editor.Open());
    editor.Frame();
    const std::string name = "editor_theme" + std::to_string(theme) + ".png";
    const std::filesystem::path golden = std::filesystem::path(ORVANE_EDITOR_GOLDEN_DIR) / name;
    const std::filesystem::path actual = std::filesystem::path(ORVANE_TEST_OUTPUT_DIR) / name;
    ASSERT_TRUE(editor.WritePng(actual));
    if (std::getenv("ORVANE_UPDATE_GOLDENS") != nullptr) {
      std::filesystem::copy_file(actual, golden, std::filesystem::copy_options::overwrite_existing);
    }
    const PngComparison comparison = ComparePngs(actual, golden);
    ASSERT_TRUE(comparison.sameSize) << actual << " against " << golden;
    EXPECT_LT(comparison.meanDifference, 1.0) << actual << " against " << golden;
    EXPECT_LT(comparison.differingFraction, 0.01) << actual << " against " << golden;
  }
}

} // namespace
} // namespace tes::test
