/*
 * Builds the editor's three pages (Limiter, Settings and About) by attaching their controls to the
 * graphics context in drawing order. Every control except the Limiter divider line is also
 * registered as a child of its page group. Positions come from the LayoutFrame's bands and columns
 * plus fixed x offsets. Knobs carry their parameter, so edits flow through it; menus, buttons and
 * switches capture the editor in lambdas that forward to the editor's action functions. Menus open
 * on the selection stored in the plug-in's settings, and the About page measures its text to place
 * it beside the logo and link.
 */
#include "editor/editor_pages.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "controls/button_control.h"
#include "controls/gain_mode_switch.h"
#include "controls/knob_control.h"
#include "controls/line_control.h"
#include "controls/popup_control.h"
#include "controls/switch_control.h"
#include "controls/text_control.h"
#include "controls/url_control.h"
#include "editor/control_tags.h"
#include "editor/editor_actions.h"
#include "editor/editor_constants.h"
#include "editor/editor_drawing.h"
#include "editor/manual_address.h"
#include "editor/orvane_editor.h"
#include "plugin/orvane.h"

namespace tes {
namespace {

using iplug::igraphics::IControl;
using iplug::igraphics::IGraphics;
using iplug::igraphics::PopupMenu;
using iplug::igraphics::Rect;

// The icon font's floppy disk: the store-default switch's face.
constexpr char kStoreDefaultGlyph[] = "\xEF\x83\x87";

// A box of `width` (at least 1) and `height` centred on (cx, cy).
Rect CentredBox(float cx, float cy, float width, float height) {
  // Only the width is clamped, so an empty or unmeasurable text still gives a box at least 1 wide;
  // for example, CentredBox(100, 50, 20, 10) gives {90, 45, 110, 55}.
  const float w = std::max(1.f, width);
  return {cx - w * 0.5f, cy - height * 0.5f, cx + w * 0.5f, cy + height * 0.5f};
}

// The width of `text` set in the label style, measured the framework's way.
float LabelTextWidth(IGraphics& graphics, const char* text) {
  // MeasureText fills the box for the label style, and its horizontal extent is the text's width.
  Rect box;
  graphics.MeasureText(control::kLabelText, text, box);
  return box.R - box.L;
}

// The title box spans x 32..96 and is 24 high, centred on the band's centre line.
std::unique_ptr<control::TextControl> PageTitle(const LayoutFrame& frame, const std::string& title) {
  const float y = frame.BandCentre();
  return std::make_unique<control::TextControl>(Rect{32.f, y - 12.f, 96.f, y + 12.f}, title.c_str(),
                                                control::kPageTitleText, MakeDefaultStyle());
}

// The five knobs differ only in place, parameter and label; their parameter carries every change.
std::unique_ptr<control::KnobControl> Knob(const LayoutFrame& frame, float left, ParamIndex param, const char* label) {
  // Each knob is 56 by 56 with its left edge at `left`, centred on the knob row; the 225° to 495°
  // angles give a 270° sweep.
  const float y = frame.KnobRowCentre();
  return std::make_unique<control::KnobControl>(Rect{left, y - 28.f, left + 56.f, y + 28.f}, param, nullptr,
                                                MakeDefaultStyle(), label, control::KnobAngles{225.f, 495.f}, nullptr,
                                                4.0);
}

// Items are added in range order, so menu index i is entry i of `names`.
template <class Names>
std::unique_ptr<PopupMenu> MenuOf(const char* title, const Names& names) {
  auto menu = std::make_unique<PopupMenu>(title);
  for (const auto& name : names) {
    menu->AddItem(name);
  }
  return menu;
}

} // namespace

void AttachLimiterPage(IGraphics& graphics, OrvaneEditor& editor, const LayoutFrame& frame,
                       control::GroupControl& page) {
  // The lambdas below capture this pointer rather than a copy of the editor.
  OrvaneEditor* const self = &editor;
  const float y = frame.KnobRowCentre();
  const float right = frame.RightColumn();
  const PluginSettings& settings = self->plugin->Settings();

  // kTabNames[0] is the first tab's name.
  AttachToPage(graphics, page, PageTitle(frame, kTabNames[0]));
  const float divider = frame.width * 0.5f;
  // The divider at half the window width goes through Attach, not AttachToPage, so it is not added
  // to the page's children.
  Attach(graphics,
         std::make_unique<control::LineControl>(Rect{divider, frame.height - 96.f, divider, frame.height - 32.f},
                                                MakeDefaultStyle(), control::PaletteRole::kGrid));
  // From right to left, the normalize knob spans 420..476, the gain-mode switch 340..396,
  // compensate 260..316, drive 196..252 and the bypass button 146..174.
  AttachToPage(graphics, page, Knob(frame, 420.f, kParamNormalize, "normalize"), kTagNormalize);
  AttachToPage(graphics, page,
               std::make_unique<control::GainModeSwitch>(
                   Rect{340.f, y - 8.f, 396.f, y + 8.f},
                   [self](IControl* caller) { GainModeSwitchAction(*self, caller); }, "gain mode"),
               kTagGainMode);
  AttachToPage(graphics, page, Knob(frame, 260.f, kParamCompensate, "compensate"), kTagCompensate);
  AttachToPage(graphics, page, Knob(frame, 196.f, kParamDrive, "drive"), kTagDrive);
  AttachToPage(graphics, page,
               std::make_unique<control::ButtonControl>(
                   Rect{146.f, y - 14.f, 174.f, y + 14.f},
                   [self](IControl* caller) { BypassButtonAction(*self, caller); }, "bypass"),
               kTagBypass);

  // The separator and the disabled note come after the model names, so a real model keeps its
  // index; both use item tag -1.
  auto models = MenuOf("model", kModelNames);
  models->AddItem("", PopupMenu::kSeparator, -1);
  models->AddItem("more limiter models coming soon...", PopupMenu::kDisabled, -1);
  // This popup has no tag: it is found again by its menu title "model", and it opens on the stored
  // active model.
  AttachToPage(graphics, page,
               std::make_unique<control::PopupControl>(
                   Rect{right, y - 8.f, right + 128.f, y + 8.f}, std::move(models),
                   static_cast<short>(settings.active_limiter_model.load()),
                   [self](int index) { OnModelSelected(*self, index); }, "model"));
  // The placeholder is replaced through kTagLatency by UpdateLatencyText.
  AttachToPage(graphics, page,
               std::make_unique<control::TextControl>(Rect{right, y + 24.f, right + 128.f, y + 40.f}, "latency: 0ms",
                                                      control::kValueText, MakeDefaultStyle()),
               kTagLatency);
  // With width 1040, RightColumn is 560, so the model popup spans 560..688, preserve sits at 708
  // and saturate at 772.
  AttachToPage(graphics, page, Knob(frame, right + 148.f, kParamPreserve, "preserve"), kTagPreserve);
  AttachToPage(graphics, page, Knob(frame, right + 212.f, kParamSaturate, "saturate"), kTagSaturate);
}

void AttachSettingsPage(IGraphics& graphics, OrvaneEditor& editor, const LayoutFrame& frame,
                        control::GroupControl& page) {
  OrvaneEditor* const self = &editor;
  const float y = frame.BandCentre();
  const PluginSettings& settings = self->plugin->Settings();

  AttachToPage(graphics, page, PageTitle(frame, kTabNames[1]));
  // The menu titles "scales" and "themes" are what ShowMenuItem searches for; each popup opens on
  // its stored selection.
  AttachToPage(graphics, page,
               std::make_unique<control::PopupControl>(
                   Rect{352.f, y - 8.f, 480.f, y + 8.f}, MenuOf("scales", kScaleNames),
                   static_cast<short>(settings.scale_selection.load()),
                   [self](int index) { OnScaleSelected(*self, index); }, "scale"));
  AttachToPage(graphics, page,
               std::make_unique<control::PopupControl>(
                   Rect{208.f, y - 8.f, 336.f, y + 8.f}, MenuOf("themes", kThemeNames),
                   static_cast<short>(settings.theme_selection.load()),
                   [self](int index) { OnThemeSelected(*self, index); }, "theme"));
  // At width 1040 this is 562, so the switch spans 562..590.
  const float left = frame.RightColumn() + 2.f;
  auto store = std::make_unique<control::SwitchControl>(
      Rect{left, y - 14.f, left + 28.f, y + 14.f}, [self](IControl*) { StoreDefault(*self); }, "store default");
  // The glyph is set as the switch's value text, so its face draws the icon rather than words.
  store->SetValueText(kStoreDefaultGlyph);
  AttachToPage(graphics, page, std::move(store));
}

void AttachAboutPage(IGraphics& graphics, const LayoutFrame& frame, const iplug::igraphics::SvgImage& logo,
                     control::GroupControl& page) {
  const float y = frame.BandCentre();
  // A text line is as tall as the label font's size.
  const float lineHeight = control::kLabelText.mSize;

  AttachToPage(graphics, page, PageTitle(frame, kTabNames[2]));

  // The About text ends 16 left of the logo, both centred on the band's centre line.
  const float aboutWidth = LabelTextWidth(graphics, kAboutText);
  const Rect logoRect{432.f, y - 24.f, 480.f, y + 24.f};
  // Centring at 416 - w/2 puts the text's right edge at 416, 16 left of the logo's 432; for
  // example, with a width of 200 the text box spans 216..416.
  const Rect textRect = CentredBox(416.f - aboutWidth * 0.5f, y, aboutWidth, lineHeight);
  // One custom draw control covers x 128..480 from the band top to the window bottom and paints
  // the logo and text at the given rects.
  AttachToPage(graphics, page,
               std::make_unique<control::CustomDrawControl>(Rect{128.f, frame.BandTop(), 480.f, frame.height},
                                                            DrawAbout{logo, logoRect, textRect}, MakeDefaultStyle()));

  const float linkWidth = LabelTextWidth(graphics, kManualLinkText);
  // Centring at RightColumn + w/2 puts the link's left edge at the right column, and it is then
  // padded by 4 on each side; with RightColumn 560 and a width of 100 it spans 556..664.
  Rect link = CentredBox(frame.RightColumn() + linkWidth * 0.5f, y, linkWidth, lineHeight);
  link.L -= 4.f;
  link.R += 4.f;
  // The address is empty when no manual file is found beside the module.
  AttachToPage(graphics, page,
               std::make_unique<control::IURLControl>(link, kManualLinkText, control::kLabelText, MakeDefaultStyle(),
                                                      ManualAddressFor(ThisModulePath()).c_str()));
}

} // namespace tes
