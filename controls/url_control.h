#pragma once

#include "controls/text_control.h"

namespace tes::control {

// A text shown as a link: underlined, in palette colour 15 while hovered or pressed (13 otherwise), with the
// hand cursor, opening its address through the graphics context on a mouse-down of any button. The opener's
// result is not reported. UI thread only.
class IURLControl : public TextControl {
public:
  IURLControl(const Rect& bounds, const char* text, const TextStyle& textStyle, const ControlStyle& style,
              const char* url);

  void OnMouseDown(float x, float y, const MouseModifiers& mod) override;
  void OnMouseOver(float x, float y, const MouseModifiers& mod) override;
  void OnMouseOut() override;
  void Draw(IGraphics& g) override;

  const KitString& GetUrl() const noexcept { return url; }

private:
  KitString url;
};

} // namespace tes::control
