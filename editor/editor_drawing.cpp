/*
 * Draws the two custom panels. The header fills its bounds with a gradient from the accent colour
 * to the face colour, then draws the title and the logo without a blend. The About panel draws the
 * logo and the version text through the control's blend, so both fade with it.
 */
#include "editor/editor_drawing.h"

#include "editor/editor_constants.h"
#include "framework/graphics/igraphics.h"

namespace tes {
namespace {

using iplug::igraphics::HAlign;
using iplug::igraphics::Rect;
using iplug::igraphics::TextStyle;
using iplug::igraphics::VAlign;

const TextStyle kHeaderTitleText{24.f, iplug::igraphics::kColorWhite, "Montserrat-Medium", HAlign::Near,
                                 VAlign::Middle};

} // namespace

void DrawHeader::operator()(control::CustomDrawControl* control, iplug::igraphics::IGraphics& g) const {
  if (control == nullptr) {
    return;
  }
  const Rect& bounds = control->GetRECT();
  const auto gradient =
      iplug::igraphics::MakeLinearGradient(bounds, {{control->PaletteColor(control::PaletteRole::kAccent), 0.f},
                                                    {control->PaletteColor(control::PaletteRole::kFace), 1.f}});
  g.PathRect(bounds);
  g.PathFill(gradient, iplug::igraphics::FillOptions{}, nullptr);
  // The title is placed 32 points inside the stored header rectangle rather than the control's
  // bounds, and is centred vertically.
  g.DrawText(kHeaderTitleText, "Orvane", Rect{header.L + 32.f, header.T, header.R, header.B}, nullptr);
  g.DrawSVG(logo, logoRect, nullptr);
}

void DrawAbout::operator()(control::CustomDrawControl* control, iplug::igraphics::IGraphics& g) const {
  if (control == nullptr) {
    return;
  }
  // The blend is copied once, so the logo and the text draw with the same value.
  const iplug::igraphics::Blend blend = *control->GetBlend();
  g.DrawSVG(logo, logoRect, &blend);
  TextStyle text = control::kLabelText;
  // The label style is copied so that only its colour changes, taken from the current theme at
  // draw time.
  text.mFGColor = control->PaletteColor(control::PaletteRole::kText);
  g.DrawText(text, kAboutText, textRect, &blend);
}

} // namespace tes
