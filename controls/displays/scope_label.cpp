/*
 * Draws an oscilloscope's caption. ApplyStyle copies the style's label font, colour and edge
 * placement. Draw asks PlaceCaption for a box and angle on that edge. It draws nothing when the
 * placement names no edge, the text is empty or the control has no UI.
 */
#include "controls/displays/scope_label.h"

#include "framework/graphics/igraphics.h"

#include <utility>

namespace tes::control {

std::optional<CaptionBox> PlaceCaption(int placement, const Rect& b, float m, float o, float s,
                                       float styleAngle) noexcept {
  switch (placement) {
  case kPlaceLeft:
    // On a vertical edge m is the distance from the edge and o trims both ends, and the box is s
    // (the text size) wide.
    return CaptionBox{{b.L + m, b.T + o, b.L + m + s, b.B - o}, -90.f};
  case kPlaceAbove:
    return CaptionBox{{b.L + m, b.T + o, b.R - m, b.T + o + s}, styleAngle};
  case kPlaceRight:
    return CaptionBox{{b.R - m - s, b.T + o, b.R - m, b.B - o}, 90.f};
  case kPlaceBelow:
    return CaptionBox{{b.L + m, b.B - o - s, b.R - m, b.B - o}, styleAngle};
  default:
    return std::nullopt;
  }
}

ScopeLabel::ScopeLabel(std::string caption, float captionMargin, float captionOffset)
    : text(std::move(caption)), margin(captionMargin), offset(captionOffset) {}

void ScopeLabel::ApplyStyle(const ControlStyle& style) {
  textStyle = style.labelText;
  textStyle.mFGColor = style.colors[PaletteRole::kText];
  // 127 of 255 is half opacity. It is set after the palette colour replaces the font's own colour.
  textStyle.mFGColor.A = 127;
  placement = style.labelPosition;
}

void ScopeLabel::Draw(iplug::igraphics::IControl& scope, const Rect& bounds, const ScopeView& /*view*/) {
  const std::optional<CaptionBox> caption =
      PlaceCaption(placement, bounds, margin, offset, textStyle.mSize, textStyle.mAngle);
  if (!caption || text.empty() || scope.GetUI() == nullptr) {
    return;
  }
  TextStyle turned = textStyle;
  turned.mAngle = caption->angle;
  scope.GetUI()->DrawText(turned, text.c_str(), caption->box, scope.GetBlend());
}

} // namespace tes::control
