#include "control_test_fixture.h"

#include "controls/button_control.h"
#include "controls/gain_mode_switch.h"
#include "controls/knob_control.h"
#include "controls/popup_control.h"
#include "controls/switch_control.h"
#include "controls/text_multi_switch_control.h"
#include "controls/url_control.h"
#include "resources/embedded_resources.h"

#include <gtest/gtest.h>

#include <memory>

namespace tes::control {
namespace {

using test::DrawOp;
using test::EditorStyle;

// The same controls with the product's fonts instead of the fixed measurer: exact widths are the fonts'
// business, so only what must hold whatever the font is checked.
class RealFontsTest : public ::testing::Test, public test::ControlHarness {
protected:
  void SetUp() override {
    graphics.SetTextMeasurer(nullptr);
    graphics.SetResourceLookup(tes::resources::FindResource);
    for (const char* font : {"Roboto-Regular", "Montserrat-Medium", "Abel-Regular", "forkawesome"})
      ASSERT_TRUE(graphics.LoadFont(font, font)) << font;
  }

  // The box a text of `style` is drawn in, as the graphics context measures it.
  float Width(const TextStyle& style, const char* text) {
    Rect box;
    return graphics.MeasureText(style, text, box);
  }
};

void ExpectLabelBelowCentred(const ControlBase& control, float gap) {
  const Rect& label = control.GetLabelRect();
  const Rect& widget = control.GetWidgetRect();
  EXPECT_FLOAT_EQ(label.H(), control.GetStyle().labelText.mSize);
  EXPECT_GT(label.W(), 0.f);
  EXPECT_FLOAT_EQ(label.T, widget.B + gap);
  EXPECT_NEAR(label.MW(), widget.MW(), 1e-3);
}

TEST_F(RealFontsTest, LabelsAndValuesKeepTheirPlacesWhateverTheWidths) {
  auto* knob = Attach<KnobControl>(Rect{196, 372, 252, 428}, test::kDrive, nullptr, EditorStyle(), "drive",
                                   KnobAngles{}, nullptr, 4.0);
  ExpectLabelBelowCentred(*knob, 0.f);
  EXPECT_EQ(knob->GetValueRect().T, knob->GetLabelRect().B); // the value strip right below the label
  EXPECT_EQ(knob->GetValueRect().H(), 15.f);
  EXPECT_EQ(knob->GetTargetRECT(), knob->GetRECT());
  EXPECT_EQ(knob->GetRECT(), knob->GetWidgetRect().Union(knob->GetLabelRect()).Union(knob->GetValueRect()));

  auto* button = Attach<ButtonControl>(Rect{146, 386, 174, 414}, nullptr, "bypass");
  ExpectLabelBelowCentred(*button, 14.f);
  auto* gainMode = Attach<GainModeSwitch>(Rect{340, 392, 396, 408}, nullptr, "gain mode");
  ExpectLabelBelowCentred(*gainMode, 20.f);

  auto* aSwitch = Attach<SwitchControl>(Rect{562, 402, 590, 430}, nullptr, "store default");
  EXPECT_FLOAT_EQ(aSwitch->GetLabelRect().L, aSwitch->GetWidgetRect().R + 14.f);
  EXPECT_NEAR(aSwitch->GetLabelRect().MH(), aSwitch->GetWidgetRect().MH(), 1e-3);
}

TEST_F(RealFontsTest, DrawnTextsFillTheBoxesTheyWereMeasuredFor) {
  auto* popup = Attach<PopupControl>(
      Rect{560, 392, 688, 408},
      [] {
        auto menu = std::make_unique<PopupMenu>("model");
        menu->AddItem("Halcyon");
        return menu;
      }(),
      0, [](int) {}, "model");
  const auto texts = test::CallsOf(DrawOnly(*popup), DrawOp::DrawText);
  ASSERT_EQ(texts.size(), 3u);
  // Arrow: a glyph of the icon font, right-aligned 8 in from the pill's right end.
  EXPECT_GT(texts[0].bounds.W(), 0.f);
  EXPECT_FLOAT_EQ(texts[0].bounds.R, 680.f);
  // Label above the pill, value centred inside it; each box as wide as its measured text.
  EXPECT_FLOAT_EQ(texts[1].bounds.W(), Width(kLabelText, "model"));
  EXPECT_FLOAT_EQ(texts[1].bounds.B, 392.f - 4.f);
  EXPECT_FLOAT_EQ(texts[2].bounds.W(), Width(kValueText, "Halcyon"));
  EXPECT_LT(texts[2].bounds.W(), 128.f - 2 * 8.f);
  EXPECT_NEAR(texts[2].bounds.MW(), 624.f, 1e-3);
}

TEST_F(RealFontsTest, TheLinksUnderlineSpansItsText) {
  auto* link = Attach<IURLControl>(Rect{556, 407, 744, 425}, "Read the manual...", kLabelText, EditorStyle(),
                                   "https://example.com");
  const auto calls = DrawOnly(*link);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_FLOAT_EQ(calls[0].bounds.L, calls[1].bounds.L);
  EXPECT_FLOAT_EQ(calls[0].bounds.R, calls[1].bounds.R);
  EXPECT_FLOAT_EQ(calls[0].bounds.T, calls[1].bounds.B);
}

TEST_F(RealFontsTest, TabTextsStayInsideTheirSegments) {
  auto* tabs = Attach<TabSelector>(Rect{168, 56, 424, 88}, std::array<std::string, 3>{"Limiter", "Settings", "About"},
                                   nullptr, kTabSelectorStyle);
  const auto texts = DrawOnly(*tabs);
  ASSERT_EQ(texts.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const Rect& segment = tabs->GetSegments()[i];
    EXPECT_GE(texts[i].bounds.L, segment.L) << i;
    EXPECT_LE(texts[i].bounds.R, segment.R) << i;
  }
}

} // namespace
} // namespace tes::control
