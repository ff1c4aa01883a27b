#pragma once

#include "controls/displays/oscilloscope_component.h"

#include <optional>
#include <string>

namespace tes::control {

// Where a caption goes along one edge of a rectangle: on a horizontal edge `margin` insets it from both ends
// and `offset` is its distance from the edge; on a vertical edge the other way round, the text turned a quarter.
struct CaptionBox {
  Rect box;
  float angle = 0.f; // degrees
};
// Nothing for kPlaceCenter and any other value that is not an edge.
std::optional<CaptionBox> PlaceCaption(int placement, const Rect& bounds, float margin, float offset, float textSize,
                                       float styleAngle) noexcept;

// An oscilloscope's caption ("Input", "G.R.", "Output"), in the style's label font at half opacity, along the
// edge the style's label placement names.
class ScopeLabel final : public IOscilloscopeComponent {
public:
  ScopeLabel(std::string text, float margin, float offset);

  void ApplyStyle(const ControlStyle& style) override;
  void Draw(iplug::igraphics::IControl& scope, const Rect& bounds, const ScopeView& view) override;

  const TextStyle& GetTextStyle() const noexcept { return textStyle; }
  int Placement() const noexcept { return placement; }

private:
  std::string text;
  float margin;
  float offset;
  TextStyle textStyle{14.f, iplug::igraphics::kColorBlack, "Roboto-Regular"};
  int placement = kPlaceBelow;
};

} // namespace tes::control
