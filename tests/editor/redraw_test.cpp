#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include <cairo.h>
#include <gtest/gtest.h>

#include "editor_fixture.h"
#include "framework/graphics/raster/image_target.h"
#include "framework/graphics/x11/window_overlays.h"

namespace tes::test {
namespace {

using iplug::igraphics::ImageTarget;
using iplug::igraphics::KeyCommand;
using iplug::igraphics::KeyInput;
using iplug::igraphics::PlatformServices;
using iplug::igraphics::Rect;
using iplug::igraphics::WindowOverlays;

constexpr float kTabY = 72.f;
constexpr float kLimiterTab = 200.f;
constexpr float kSettingsTab = 300.f;

std::vector<std::uint8_t> PictureOf(IGraphics& graphics) {
  auto& image = dynamic_cast<ImageTarget&>(graphics.GetTarget());
  cairo_surface_t* surface = image.Surface();
  cairo_surface_flush(surface);
  const auto* data = cairo_image_surface_get_data(surface);
  const auto bytes = static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) *
                     static_cast<std::size_t>(cairo_image_surface_get_height(surface));
  return {data, data + bytes};
}

// The picture the frames so far left must be the one a whole redraw paints now.
void ExpectWholeRedrawPicture(IGraphics& graphics, const char* step) {
  const std::vector<std::uint8_t> partial = PictureOf(graphics);
  graphics.Draw();
  const std::vector<std::uint8_t> whole = PictureOf(graphics);
  ASSERT_EQ(partial.size(), whole.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < whole.size(); i += 4)
    differing += std::memcmp(&partial[i], &whole[i], 4) != 0 ? 1 : 0;
  EXPECT_EQ(differing, 0u) << step << ": pixels that differ from a whole redraw";
}

// The drawn menu and text field of a real window over the fixture's editor, so that menus are painted too.
class DrawnOverlays {
public:
  explicit DrawnOverlays(IGraphics& graphics) : graphics(graphics), overlays(graphics) {
    PlatformServices services;
    services.menus = &overlays.Menu();
    services.textEntry = &overlays.TextEntry();
    services.overlay = &overlays;
    graphics.SetPlatformServices(services);
  }
  ~DrawnOverlays() { graphics.SetPlatformServices({}); }
  DrawnOverlays(const DrawnOverlays&) = delete;
  DrawnOverlays& operator=(const DrawnOverlays&) = delete;

  WindowOverlays& Input() noexcept { return overlays; }

private:
  IGraphics& graphics;
  WindowOverlays overlays;
};

class PartialRedraw : public ::testing::TestWithParam<int> {};

// Frames repaint only what changed, and the picture they leave is the whole redraw's through hovering, knob
// turns, page fades, a menu opening and closing and scopes and meters taking signal, at 100 % and 150 %.
TEST_P(PartialRedraw, LeavesThePictureAWholeRedrawPaints) {
  EditorFixture editor;
  editor.Plugin().Settings().scale_selection.exchange(GetParam());
  ASSERT_TRUE(editor.Open());
  DrawnOverlays overlays(editor.Graphics());
  editor.Frame();
  const Rect drive = editor.Find<IControl>(kTagDrive)->GetTargetRECT();
  const Rect threshold = editor.Find<IControl>(kTagThreshold)->GetTargetRECT();
  const float scale = editor.Graphics().GetDrawScale();

  const struct {
    const char* step;
    std::function<void(EditorFixture&)> act;
  } steps[] = {
      {"hover a knob", [&](EditorFixture& e) { e.Move(drive.MW(), drive.MH()); }},
      {"hover another", [&](EditorFixture& e) { e.Move(threshold.MW(), threshold.MH()); }},
      {"hover nothing", [&](EditorFixture& e) { e.Move(1030.f, 470.f); }},
      {"turn a knob",
       [&](EditorFixture& e) {
         e.Down(drive.MW(), drive.MH());
         for (int i = 1; i <= 4; ++i) {
           e.Move(drive.MW(), drive.MH() - 12.f * static_cast<float>(i));
           e.Frame();
         }
         e.Up(drive.MW(), drive.MH() - 48.f);
       }},
      {"wheel a knob",
       [&](EditorFixture& e) {
         e.Graphics().OnMouseWheel(threshold.MW() * scale, threshold.MH() * scale, {}, -120.f);
       }},
      {"fade to the settings page",
       [&](EditorFixture& e) {
         e.Click(kSettingsTab, kTabY);
         e.RunFor(700.0);
       }},
      {"open a menu",
       [&](EditorFixture& e) {
         e.Click(272.f, 416.f);
         ASSERT_TRUE(overlays.Input().Menu().IsOpen());
       }},
      {"move over the menu", [&](EditorFixture&) { overlays.Input().MouseMove(280.f * scale, 430.f * scale, {}); }},
      {"close the menu",
       [&](EditorFixture&) {
         overlays.Input().Key(KeyInput{KeyCommand::kCancel, {}});
       }},
      {"fade back to the limiter page",
       [&](EditorFixture& e) {
         e.Click(kLimiterTab, kTabY);
         e.RunFor(700.0);
       }},
      {"signal in the scopes and meters",
       [&](EditorFixture& e) {
         for (const double amplitude : {0.3, 0.9, 0.05}) {
           e.PlaySine(amplitude, 40.0);
           e.Frame();
         }
       }},
  };
  for (const auto& [step, act] : steps) {
    act(editor);
    editor.Frame();
    ExpectWholeRedrawPicture(editor.Graphics(), step);
  }
}

// The areas a partial frame leaves alone keep what an earlier frame painted there: a whole redraw must paint it
// again to the last bit, also where shapes first seen are painted from a cache afterwards.
TEST_P(PartialRedraw, AWholeRedrawPaintsTheSamePictureAgain) {
  EditorFixture editor;
  editor.Plugin().Settings().scale_selection.exchange(GetParam());
  ASSERT_TRUE(editor.Open()); // draws the first frame
  ExpectWholeRedrawPicture(editor.Graphics(), "second whole redraw");
}

INSTANTIATE_TEST_SUITE_P(Scales, PartialRedraw, ::testing::Values(2, 5)); // 100 % and 150 %

// Frames where only the scopes and meters take signal, loud enough to clip and quiet again, paint once each:
// nothing the displays draw, the meters' hold lines and read-outs at the top of the scale included, reaches past
// the areas they are laid out in. The picture they leave is the whole redraw's.
TEST(PartialRedraw, SignalFramesPaintOnceAndLeaveTheWholeRedrawsPicture) {
  EditorFixture editor;
  editor.Plugin().Settings().scale_selection.exchange(5); // 150 %
  ASSERT_TRUE(editor.Open());
  editor.RunFor(100.0);
  IGraphics& graphics = editor.Graphics();
  int frames = 0;
  for (const double amplitude : {0.05, 0.5, 1.0, 2.0, 0.3, 4.0, 0.01, 0.9, 0.0, 1.5}) {
    for (int i = 0; i < 6; ++i) {
      editor.PlaySine(amplitude, 1000.0 / 60.0);
      if (graphics.Frame()) {
        ++frames;
        EXPECT_EQ(graphics.LastFramePasses(), 1) << "amplitude " << amplitude << ", frame " << i;
      }
    }
  }
  EXPECT_GT(frames, 40);
  ExpectWholeRedrawPicture(graphics, "after signal");
}

// A hover repaints the knob's area, not the window; a frame with nothing new paints nothing.
TEST(PartialRedraw, RepaintsOnlyTheChangedAreaAndNothingWhenNothingChanged) {
  EditorFixture editor;
  ASSERT_TRUE(editor.Open());
  editor.RunFor(100.0);
  IGraphics& graphics = editor.Graphics();
  EXPECT_FALSE(graphics.Frame());

  const Rect drive = editor.Find<IControl>(kTagDrive)->GetTargetRECT();
  editor.Move(drive.MW(), drive.MH());
  EXPECT_TRUE(graphics.Frame());
  const long window = static_cast<long>(graphics.Width()) * graphics.Height();
  EXPECT_GT(graphics.LastPaintedRegion().Area(), 0);
  EXPECT_LT(graphics.LastPaintedRegion().Area(), window / 10);
  EXPECT_FALSE(graphics.Frame());

  editor.PlaySine(0.5, 40.0);
  EXPECT_TRUE(graphics.Frame());
  EXPECT_FALSE(graphics.Frame()); // the feeds are drained: nothing new until the next block
}

// Each opening of the editor used to load its fonts again, and the copies stayed in Cairo's caches: memory grew
// with every opening. Now it stays level.
TEST(EditorMemory, StaysLevelWhenTheEditorOpensAgainAndAgain) {
  EditorFixture editor;
  const auto openAndClose = [&](int times) {
    for (int i = 0; i < times; ++i) {
      ASSERT_TRUE(editor.Open());
      editor.Frame();
      editor.Close();
    }
  };
  openAndClose(5); // caches that fill once
  const auto before = static_cast<long long>(mallinfo2().uordblks);
  openAndClose(40);
  const auto after = static_cast<long long>(mallinfo2().uordblks);
  constexpr long long kSlack = 2LL << 20; // a font alone is a fifth of that; 40 openings kept several MB
  EXPECT_LT(after - before, kSlack) << "bytes in use grew from " << before << " to " << after;
}

} // namespace
} // namespace tes::test
