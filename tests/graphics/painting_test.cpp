/*
 * Draws into IGraphics's default image target and checks pixels against values worked out by hand.
 * It covers blend opacity, linear and radial gradients, keeping a path across fills,
 * horizontal-line placement, SVG loading and fitting, a full scene at two scales with a PNG round
 * trip, and failure to write a PNG. Pixel tests wrap their drawing in the target's BeginFrame and
 * EndFrame and read the result with PixelAt. Tests built with a RecordingTarget inspect the
 * recorded draw calls instead.
 */
#include "graphics_test_support.h"

#include "framework/graphics/ipanel_control.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <filesystem>

namespace iplug::igraphics {
namespace {

// Mixes straight-alpha colour `top` at opacity `weight` over opaque `bottom`, one channel.
int Over(int top, int bottom, double weight) {
  // Rounds to the nearest integer. For example, top 200, bottom 255 and weight 0.25 give 50 +
  // 191.25 = 241.25, which becomes 241.
  return static_cast<int>(std::lround(top * weight + bottom * (1.0 - weight)));
}

// This is valid only for a graphics built without a target argument, which these tests rely on
// giving an ImageTarget.
ImageTarget& ImageOf(IGraphics& g) { return static_cast<ImageTarget&>(g.GetTarget()); }

// Each channel is checked separately within the same tolerance, so one failure names the channel
// that is off.
void ExpectColorNear(const Color& actual, const Color& expected, int tolerance) {
  EXPECT_NEAR(actual.A, expected.A, tolerance);
  EXPECT_NEAR(actual.R, expected.R, tolerance);
  EXPECT_NEAR(actual.G, expected.G, tolerance);
  EXPECT_NEAR(actual.B, expected.B, tolerance);
}

TEST(BlendWeight, MultipliesTheOpacityOfWhatACallPaints) {
  for (const float weight : {0.f, 0.25f, 0.5f, 1.f}) {
    IGraphics g(nullptr, 20, 20);
    g.GetTarget().BeginFrame();
    // An opaque white backdrop means weight 0 leaves pure white and weight 1 gives exactly the
    // fill colour.
    g.FillRect(kColorWhite, Rect{0.f, 0.f, 20.f, 20.f});
    const Blend blend{BlendMode::Default, weight};
    g.FillRect(Color{255, 200, 100, 0}, Rect{0.f, 0.f, 20.f, 20.f}, &blend);
    g.GetTarget().EndFrame();
    ExpectColorNear(ImageOf(g).PixelAt(10, 10),
                    Color{255, Over(200, 255, weight), Over(100, 255, weight), Over(0, 255, weight)}, 1);
  }
}

TEST(BlendWeight, AppliesToTheColoursOwnAlphaToo) {
  IGraphics g(nullptr, 20, 20);
  g.GetTarget().BeginFrame();
  const Blend half{BlendMode::Default, 0.5f};
  g.FillRect(Color{128, 0, 0, 255}, Rect{0.f, 0.f, 20.f, 20.f}, &half);
  g.GetTarget().EndFrame();
  // On a transparent surface, alpha 128 scaled by the 0.5 weight leaves about 64.
  EXPECT_NEAR(ImageOf(g).PixelAt(5, 5).A, 64, 1);
}

TEST(Gradients, LinearRunsFromTheLeftEdgeToTheRightEdge) {
  IGraphics g(nullptr, 101, 10);
  g.GetTarget().BeginFrame();
  g.PathRect(Rect{0.f, 0.f, 101.f, 10.f});
  g.PathFill(MakeLinearGradient(Rect{0.f, 0.f, 101.f, 10.f}, {{kColorBlack, 0.f}, {kColorWhite, 1.f}}));
  g.GetTarget().EndFrame();
  for (const int x : {0, 25, 50, 75, 100}) {
    // At x = 50, the pixel centre is 50.5, so 255 * 50.5 / 101 = 127.5, which rounds to 128.
    const int expected = static_cast<int>(std::lround(255.0 * (x + 0.5) / 101.0)); // sampled at pixel centres
    EXPECT_NEAR(ImageOf(g).PixelAt(x, 5).R, expected, 2) << x;
  }
}

TEST(Gradients, RadialHasOffsetOneAtTheRadiusAndPadsBeyond) {
  IGraphics g(nullptr, 100, 100);
  g.GetTarget().BeginFrame();
  g.PathRect(Rect{0.f, 0.f, 100.f, 100.f});
  g.PathFill(MakeRadialGradient(50.f, 50.f, 40.f, {{kColorBlack, 0.f}, {kColorWhite, 1.f}}));
  g.GetTarget().EndFrame();
  EXPECT_NEAR(ImageOf(g).PixelAt(50, 50).R, 2, 3);   // centre: offset 0
  // Pixel 70 is sampled at 70.5, which is 20.5 from the centre of a radius-40 gradient. That is an
  // offset of about 0.51, giving roughly 131, within 4 of 128.
  EXPECT_NEAR(ImageOf(g).PixelAt(70, 50).R, 128, 4); // rim of the half-radius circle: half-way mix
  EXPECT_NEAR(ImageOf(g).PixelAt(50, 30).R, 128, 4);
  EXPECT_EQ(ImageOf(g).PixelAt(98, 98).R, 255); // beyond the radius: the last colour
}

TEST(PathFill, PreserveKeepsThePathForASecondFill) {
  IGraphics g(nullptr, 20, 20);
  g.GetTarget().BeginFrame();
  g.PathRect(Rect{5.f, 5.f, 15.f, 15.f});
  // The second field keeps the path after the fill. The following fill with default options
  // consumes it, as the next two checks show.
  g.PathFill(Color{255, 0, 0, 255}, FillOptions{FillRule::Winding, true});
  EXPECT_FALSE(g.CurrentPath().IsEmpty());
  const Blend veil{BlendMode::Default, 0.5f};
  g.PathFill(kColorWhite, FillOptions{}, &veil);
  EXPECT_TRUE(g.CurrentPath().IsEmpty());
  g.GetTarget().EndFrame();
  // The opaque blue fill, veiled by white at weight 0.5, gives 128 in R and G, while B stays 255.
  ExpectColorNear(ImageOf(g).PixelAt(10, 10), Color{255, 128, 128, 255}, 1);
  // Nothing was drawn outside the 5..15 square, so alpha there stays 0.
  EXPECT_EQ(ImageOf(g).PixelAt(2, 2).A, 0);
}

TEST(PathStroke, EmptyPathDrawsNothing) {
  IGraphics g(nullptr, 20, 20, std::make_unique<RecordingTarget>());
  g.PathStroke(kColorBlack, 2.f);
  // Without any BeginFrame, an empty path still records no call.
  EXPECT_TRUE(static_cast<RecordingTarget&>(g.GetTarget()).Calls().empty());
}

TEST(Shapes, HorizontalLineSitsAtTheValuesHeight) {
  IGraphics g(nullptr, 100, 100, std::make_unique<RecordingTarget>());
  auto& recording = static_cast<RecordingTarget&>(g.GetTarget());
  const Rect area{10.f, 20.f, 90.f, 80.f};
  const struct {
    float value;
    float y;
  } cases[] = {{0.f, 80.f}, {0.5f, 50.f}, {1.f, 20.f}, {2.f, 20.f}, {-1.f, 80.f}};
  for (const auto& c : cases) {
    recording.ClearCalls();
    g.DrawHorizontalLine(kColorBlack, area, c.value);
    ASSERT_EQ(recording.Calls().size(), 1u);
    EXPECT_EQ(recording.Calls()[0].op, DrawOp::DrawHorizontalLine);
    EXPECT_EQ(recording.Calls()[0].bounds, (Rect{10.f, c.y, 90.f, c.y})) << c.value;
  }
}

TEST(Svg, ParsesFromResourcesDrawsUniformlyAndFailsQuietly) {
  const std::string svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10' height='10' fill='#0000ff'/></svg>";
  IGraphics g(nullptr, 60, 40);
  // Unknown names get an empty span, which LoadSVG turns into an invalid image rather than a
  // failure.
  g.SetResourceLookup([&](std::string_view name) {
    return name == "logo.svg"
               ? std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size())
               : std::span<const std::uint8_t>();
  });
  const SvgImage logo = g.LoadSVG("logo.svg", "px", 72.f);
  ASSERT_TRUE(logo.IsValid());
  EXPECT_FALSE(g.LoadSVG("missing.svg").IsValid());
  g.GetTarget().BeginFrame();
  g.DrawSVG(logo, Rect{0.f, 0.f, 60.f, 40.f}); // square document in a wide box: 40 x 40, centred
  // An invalid image is drawn without effect, leaving the logo's pixels intact.
  g.DrawSVG(SvgImage{}, Rect{0.f, 0.f, 60.f, 40.f});
  g.GetTarget().EndFrame();
  EXPECT_EQ(ImageOf(g).PixelAt(30, 20), (Color{255, 0, 0, 255}));
  // Pixels 5 and 55 fall in the 10-point margins left and right of the centred 40 x 40 square.
  EXPECT_EQ(ImageOf(g).PixelAt(5, 20).A, 0);
  EXPECT_EQ(ImageOf(g).PixelAt(55, 20).A, 0);
}

// A small scene: background panel, a filled rect, a stroked circle and text.
class SceneControl : public IControl {
public:
  using IControl::IControl;
  void Draw(IGraphics& g) override {
    g.FillRect(Color{255, 0, 128, 0}, Rect{10.f, 10.f, 30.f, 30.f}, GetBlend());
    g.PathCircle(60.f, 30.f, 15.f);
    g.PathStroke(Color{255, 255, 0, 0}, 3.f, StrokeOptions{}, GetBlend());
    // The text is drawn but no pixel checks it; the checked points avoid the text box.
    g.DrawText(TextStyle(14.f, kColorWhite), "Orvane", Rect{0.f, 40.f, 100.f, 60.f}, GetBlend());
  }
};

TEST(OffscreenImage, SceneRendersAnalyticallyAndIdenticallyAtEveryScale) {
  for (const float scale : {1.f, 1.5f}) {
    IGraphics g(nullptr, 100, 60);
    // The background panel is attached first so that it paints beneath the scene control.
    g.AttachBackgroundPanel(Color{255, 20, 20, 40});
    g.AttachControl(new SceneControl(Rect{0.f, 0.f, 100.f, 60.f}));
    g.Resize(100, 60, scale);
    ASSERT_TRUE(g.Frame());
    ImageTarget& image = ImageOf(g);
    // The device width is the point width times the scale, rounded: 100 * 1.5 gives 150.
    ASSERT_EQ(image.PixelWidth(), static_cast<int>(std::lround(100 * scale)));
    const auto px = [&](float x, float y) {
      // A point maps to a device pixel by truncation: at scale 1.5, (60, 15) becomes (90, 22).
      return image.PixelAt(static_cast<int>(x * scale), static_cast<int>(y * scale));
    };
    EXPECT_EQ(px(20.f, 20.f), (Color{255, 0, 128, 0}));
    EXPECT_EQ(px(5.f, 5.f), (Color{255, 20, 20, 40}));
    // The circle's top is at 30 - 15 = 15, which lies inside the 3-wide stroke.
    EXPECT_EQ(px(60.f, 15.f), (Color{255, 255, 0, 0}));  // top of the circle
    EXPECT_EQ(px(60.f, 30.f), (Color{255, 20, 20, 40})); // its inside is not filled

    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("orvane_scene_" + std::to_string(scale) + ".png");
    ASSERT_TRUE(image.WritePng(file.string()));
    cairo_surface_t* loaded = cairo_image_surface_create_from_png(file.c_str());
    ASSERT_EQ(cairo_surface_status(loaded), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(loaded), image.PixelWidth());
    EXPECT_EQ(cairo_image_surface_get_height(loaded), image.PixelHeight());
    const unsigned char* data = cairo_image_surface_get_data(loaded);
    const std::ptrdiff_t stride = cairo_image_surface_get_stride(loaded);
    int differing = 0;
    for (int y = 0; y < image.PixelHeight(); ++y)
      for (int x = 0; x < image.PixelWidth(); ++x)
        if (Color::FromARGB(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x]) != image.PixelAt(x, y))
          ++differing;
    EXPECT_EQ(differing, 0); // opaque scene: the PNG holds exactly what was drawn
    cairo_surface_destroy(loaded);
    std::filesystem::remove(file);

    // Drawing the same scene again gives the same pixels.
    std::vector<Color> first;
    for (int y = 0; y < image.PixelHeight(); ++y)
      for (int x = 0; x < image.PixelWidth(); ++x)
        first.push_back(image.PixelAt(x, y));
    // Draw repaints into the same image. ASSERT stops at the first differing pixel instead of
    // reporting every one.
    g.Draw();
    std::size_t i = 0;
    for (int y = 0; y < image.PixelHeight(); ++y)
      for (int x = 0; x < image.PixelWidth(); ++x)
        ASSERT_EQ(image.PixelAt(x, y), first[i++]);
  }
}

TEST(OffscreenImage, WritingToAnImpossiblePathFails) {
  IGraphics g(nullptr, 10, 10);
  // WritePng reports failure by returning false; the test expects no exception.
  EXPECT_FALSE(ImageOf(g).WritePng("/nonexistent-folder/x.png"));
}

} // namespace
} // namespace iplug::igraphics
