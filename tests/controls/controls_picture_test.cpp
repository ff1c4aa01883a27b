/*
 * Builds a picture of the product's controls for people to look at: two stacked blocks, one per
 * palette, each with a caption header, a name column and one cell per state. BuildBlock attaches a
 * background and captions, then calls each Row's build function once per state column and themes
 * the returned controls and puts each into that column's state. The test sizes the window only
 * after both blocks report their heights, draws everything once into the image, checks two pixels
 * of the first row and writes the PNG.
 */
#include "control_test_fixture.h"

#include "controls/button_control.h"
#include "controls/custom_draw_control.h"
#include "controls/gain_mode_switch.h"
#include "controls/knob_control.h"
#include "controls/line_control.h"
#include "controls/popup_control.h"
#include "controls/scope_slider.h"
#include "controls/switch_control.h"
#include "controls/text_control.h"
#include "controls/text_multi_switch_control.h"
#include "controls/url_control.h"
#include "framework/graphics/raster/image_target.h"
#include "resources/embedded_resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace tes::control {
namespace {

using iplug::igraphics::ImageTarget;
using test::EditorStyle;

// Layout in unscaled points: a 120-point name column and four 250-point state cells, so the window
// is 120 + 4 x 250 = 1120 wide.
constexpr float kNameColumn = 120.f;
constexpr float kCellWidth = 250.f;
constexpr float kHeader = 40.f;
// The order of kStateNames must match the cases of SetState: 0 idle, 1 hovered, 2 pressed, 3
// disabled.
constexpr int kStates = 4;
const char* const kStateNames[kStates] = {"idle", "hovered", "pressed", "disabled"};

// One row of the picture: a name and a function that builds the row's controls in a cell at (x, y).
struct Row {
  const char* name;
  // Vertical space the row takes; BuildBlock adds every row's height to kHeader to get the block
  // height.
  float height;
  // Called once per state column with that cell's top-left corner; it answers the controls it
  // attached, so the caller can theme them and set their state.
  std::function<std::vector<ControlBase*>(IGraphics& g, float x, float y)> build;
};

template <class T, class... Args>
T* Add(IGraphics& g, std::vector<ControlBase*>& made, Args&&... args) {
  // Attaches a new T and returns the returned pointer typed, so a row can chain a setter such as
  // SetValue or SetValueText onto it.
  auto* control = static_cast<T*>(g.AttachControl(std::make_unique<T>(std::forward<Args>(args)...)));
  made.push_back(control);
  return control;
}

// A fresh one-item menu on each call, since each popup is handed its own unique_ptr.
std::unique_ptr<PopupMenu> ModelMenu() {
  auto menu = std::make_unique<PopupMenu>("model");
  menu->AddItem("Halcyon");
  return menu;
}

std::vector<Row> Rows() {
  using Made = std::vector<ControlBase*>;
  return {
      {"button", 80,
       [](IGraphics& g, float x, float y) {
         Made made;
         Add<ButtonControl>(g, made, Rect{x + 50, y + 10, x + 78, y + 38}, nullptr, "bypass");
         // The second button starts on, so each cell shows both values of a button.
         Add<ButtonControl>(g, made, Rect{x + 150, y + 10, x + 178, y + 38}, nullptr, "on")->SetValue(1.0);
         return made;
       }},
      {"switch", 50,
       [](IGraphics& g, float x, float y) {
         Made made;
         Add<SwitchControl>(g, made, Rect{x + 40, y + 10, x + 68, y + 38}, nullptr, "store default")
             ->SetValueText("\xEF\x83\x87");
         return made;
       }},
      {"knob", 110,
       [](IGraphics& g, float x, float y) {
         Made made;
         Add<KnobControl>(g, made, Rect{x + 30, y + 10, x + 86, y + 66}, test::kDrive, nullptr, EditorStyle(), "drive",
                          KnobAngles{}, nullptr, 4.0);
         Add<KnobControl>(g, made, Rect{x + 140, y + 10, x + 196, y + 66}, test::kPreserve, nullptr, EditorStyle(),
                          "preserve", KnobAngles{}, nullptr, 4.0);
         return made;
       }},
      {"popup", 70,
       [](IGraphics& g, float x, float y) {
         Made made;
         // The selection callback ignores the index; item 0, the only item, is shown.
         Add<PopupControl>(
             g, made, Rect{x + 40, y + 35, x + 168, y + 51}, ModelMenu(), 0, [](int) {}, "model");
         return made;
       }},
      {"gain-mode switch", 85,
       [](IGraphics& g, float x, float y) {
         Made made;
         Add<GainModeSwitch>(g, made, Rect{x + 60, y + 10, x + 116, y + 26}, nullptr, "gain mode")
             ->SetValueText("compensate");
         return made;
       }},
      {"threshold slider", 110,
       [](IGraphics& g, float x, float y) {
         Made made;
         // The slider spans the cell minus 10 points on the left and 5 on the right (10 to 245 of
         // 250).
         Add<ScopeSlider>(g, made, Rect{x + 10, y, x + 245, y + 100}, test::kThreshold, EditorStyle(), "threshold");
         return made;
       }},
      {"tab selector", 45,
       [](IGraphics& g, float x, float y) {
         Made made;
         Add<TabSelector>(g, made, Rect{x + 5, y + 5, x + 245, y + 37},
                          std::array<std::string, 3>{"Limiter", "Settings", "About"}, nullptr, kTabSelectorStyle);
         return made;
       }},
      {"texts", 60,
       [](IGraphics& g, float x, float y) {
         Made made;
         Add<TextControl>(g, made, Rect{x + 10, y + 5, x + 74, y + 29}, "Limiter", kPageTitleText, EditorStyle());
         Add<TextControl>(g, made, Rect{x + 10, y + 35, x + 138, y + 51}, "latency: 1.52ms", kValueText, EditorStyle());
         return made;
       }},
      {"link", 40,
       [](IGraphics& g, float x, float y) {
         Made made;
         Add<IURLControl>(g, made, Rect{x + 10, y + 10, x + 200, y + 28}, "Read the manual...", kLabelText,
                          EditorStyle(), "https://example.com");
         return made;
       }},
      {"lines", 50,
       [](IGraphics& g, float x, float y) {
         Made made;
         // The first line is vertical (zero width), the second horizontal (zero height), one per
         // palette role.
         Add<LineControl>(g, made, Rect{x + 20, y + 5, x + 20, y + 45}, EditorStyle(), PaletteRole::kGrid);
         Add<LineControl>(g, made, Rect{x + 40, y + 25, x + 230, y + 25}, EditorStyle(), PaletteRole::kFrame);
         return made;
       }},
  };
}

// Calls the control's own handlers directly rather than going through IGraphics, at the centre of
// the widget rect. Pressed hovers first and then presses. State 0 and any other number leave the
// control as built.
void SetState(ControlBase& control, int state) {
  const Rect& w = control.GetWidgetRect();
  switch (state) {
  case 1:
    control.OnMouseOver(w.MW(), w.MH(), MouseModifiers{});
    break;
  case 2:
    control.OnMouseOver(w.MW(), w.MH(), MouseModifiers{});
    control.OnMouseDown(w.MW(), w.MH(), MouseModifiers{true});
    break;
  case 3:
    control.SetDisabled(true);
    break;
  default:
    break;
  }
}

// Builds one block of the picture (every row in every state) in `theme` below `top`; answers its height.
float BuildBlock(IGraphics& g, const ThemeColors& theme, const char* themeName, float top) {
  // With the rows below the block height is 40 + 700 = 740.
  const std::vector<Row> rows = Rows();
  float height = kHeader;
  for (const Row& row : rows)
    height += row.height;
  const Rect block{0, top, kNameColumn + kStates * kCellWidth, top + height};
  std::vector<ControlBase*> themed;
  // Attached first so it draws under everything attached later; it fills the whole block with the
  // kFace colour of the theme applied at the end.
  themed.push_back(static_cast<ControlBase*>(g.AttachControl(std::make_unique<CustomDrawControl>(
      block,
      [](CustomDrawControl* c, IGraphics& gr) { gr.FillRect(c->PaletteColor(PaletteRole::kFace), c->GetRECT()); },
      EditorStyle()))));
  const auto caption = [&](const Rect& r, const char* text) {
    themed.push_back(static_cast<ControlBase*>(
        g.AttachControl(std::make_unique<TextControl>(r, text, kPageTitleText, EditorStyle()))));
  };
  caption(Rect{10, top + 8, kNameColumn, top + 32}, themeName);
  for (int s = 0; s < kStates; ++s) {
    const float x = kNameColumn + s * kCellWidth;
    caption(Rect{x + 10, top + 8, x + kCellWidth, top + 32}, kStateNames[s]);
  }
  float y = top + kHeader;
  for (const Row& row : rows) {
    TextStyle nameStyle = kValueText;
    nameStyle.mAlign = iplug::igraphics::HAlign::Near;
    themed.push_back(static_cast<ControlBase*>(g.AttachControl(
        std::make_unique<TextControl>(Rect{10, y, kNameColumn, y + 20}, row.name, nameStyle, EditorStyle()))));
    for (int s = 0; s < kStates; ++s) {
      // Each call builds new controls, so every state column has its own instances.
      for (ControlBase* control : row.build(g, kNameColumn + s * kCellWidth, y)) {
        control->SetThemeColors(theme);
        SetState(*control, s);
      }
    }
    y += row.height;
  }
  // The background, captions and names get the theme only after all rows are built; the background
  // reads its colour through PaletteColor when drawn.
  for (ControlBase* control : themed)
    control->SetThemeColors(theme);
  return height;
}

// Every control in every state, in a light and a dark theme, drawn with the product's fonts into one PNG in
// the build tree, for people to look at. It checks only that the picture was made and that the states differ.
TEST(ControlsPicture, EveryControlInEveryStateInALightAndADarkTheme) {
  test::TestPlugin plugin;
  iplug::igraphics::OffscreenPlatform platform; // dismisses the popup's menu
  // Height 10 because the blocks' heights are known only after they are built; the Resize below
  // sets the real height.
  IGraphics g(&plugin, static_cast<int>(kNameColumn + kStates * kCellWidth), 10);
  g.SetPlatformServices(platform.Services());
  g.SetResourceLookup(tes::resources::FindResource);
  // Each font is loaded under its own name; the test stops if any fails to load.
  for (const char* font : {"Roboto-Regular", "Montserrat-Medium", "Abel-Regular", "forkawesome"})
    ASSERT_TRUE(g.LoadFont(font, font));
  // Parameter values are set before any control is attached.
  plugin.GetParam(test::kDrive)->Set(5.0);
  plugin.GetParam(test::kPreserve)->Set(30.0);
  plugin.GetParam(test::kThreshold)->Set(-6.0);

  const float lightHeight = BuildBlock(g, kThemes[0], "blue", 0.f);
  // The dark block starts where the light block ends, at y = 740.
  const float darkHeight = BuildBlock(g, kThemes[4], "blue (dark)", lightHeight);
  // 1120 x 1480 at scale 1, so pixel coordinates equal unscaled points.
  g.Resize(g.Width(), static_cast<int>(lightHeight + darkHeight), 1.f);
  g.Draw();

  auto& image = static_cast<ImageTarget&>(g.GetTarget());
  // Inside the idle and the hovered bypass button of the light block: the face and the hover gradient.
  const int buttonY = static_cast<int>(kHeader + 24);
  // buttonY = 40 + 24 = 64 lies inside the bypass button's rows 50 to 78; x = 120 + 64 = 184 lies
  // inside its columns 170 to 198 in the idle cell, and 434 in the hovered cell.
  const iplug::igraphics::Color idle = image.PixelAt(static_cast<int>(kNameColumn + 64), buttonY);
  const iplug::igraphics::Color hovered = image.PixelAt(static_cast<int>(kNameColumn + kCellWidth + 64), buttonY);
  // Idle must be exactly the face colour; hovered is only required to differ from it.
  EXPECT_EQ(idle, kThemes[0][PaletteRole::kFace]);
  EXPECT_NE(hovered, idle);

  // The directory comes from a macro defined by the build.
  const std::filesystem::path path = std::filesystem::path(ORVANE_CONTROLS_PICTURE_DIR) / "controls-states.png";
  ASSERT_TRUE(image.WritePng(path.string()));
  // A rough size bound that a picture of this size with drawn controls exceeds.
  EXPECT_GT(std::filesystem::file_size(path), 10000u);
  std::cout << "controls picture: " << path.string() << std::endl;
  ::testing::Test::RecordProperty("picture", path.string());
}

} // namespace
} // namespace tes::control
