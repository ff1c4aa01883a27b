#include "framework/graphics/igraphics.h"
#include "framework/graphics/ipanel_control.h"
#include "framework/graphics/raster/image_target.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace iplug::igraphics {
namespace {

// Paints the whole window red while shown: what a later frame must not let through.
class Splash final : public IControl {
public:
  using IControl::IControl;
  void Draw(IGraphics& g) override { g.FillRect(Color{255, 255, 0, 0}, mRECT); }
};

std::vector<std::uint8_t> PictureOf(IGraphics& g) {
  cairo_surface_t* surface = static_cast<ImageTarget&>(g.GetTarget()).Surface();
  cairo_surface_flush(surface);
  const auto* data = cairo_image_surface_get_data(surface);
  const auto bytes = static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) *
                     static_cast<std::size_t>(cairo_image_surface_get_height(surface));
  return {data, data + bytes};
}

struct BackdropCase {
  const char* name;
  Color panel;
  int width;
  float scale;
  bool partial; // the second frame repaints only what changed
};

// Frames may leave the picture uncleared under an opaque background panel: what an earlier frame painted
// must still vanish wherever the panel does not paint every pixel opaque (a translucent panel, a last column
// it covers only in part).
TEST(FrameBackdrop, NothingOfAnEarlierFrameShowsThroughTheBackground) {
  const BackdropCase cases[] = {
      {"opaque", Color{255, 40, 60, 80}, 200, 1.f, false},
      {"opaque, changes only", Color{255, 40, 60, 80}, 200, 1.f, true},
      {"translucent", Color{128, 40, 60, 80}, 200, 1.f, false},
      {"translucent, changes only", Color{128, 40, 60, 80}, 200, 1.f, true},
      {"last column in part", Color{255, 40, 60, 80}, 202, 1.3f, false},
      {"last column in part, changes only", Color{255, 40, 60, 80}, 202, 1.3f, true},
  };
  for (const BackdropCase& c : cases) {
    const Rect window{0.f, 0.f, static_cast<float>(c.width), 100.f};
    IGraphics fresh(nullptr, c.width, 100);
    fresh.AttachBackgroundPanel(Pattern(c.panel));
    fresh.Resize(c.width, 100, c.scale);
    fresh.Draw();

    IGraphics g(nullptr, c.width, 100);
    g.AttachBackgroundPanel(Pattern(c.panel));
    IControl* splash = g.AttachControl(std::make_unique<Splash>(window));
    g.Resize(c.width, 100, c.scale);
    g.Draw();
    splash->Hide(true);
    if (c.partial)
      EXPECT_TRUE(g.Frame()) << c.name;
    else
      g.Draw();
    EXPECT_EQ(PictureOf(g), PictureOf(fresh)) << c.name;
  }
}

} // namespace
} // namespace iplug::igraphics
