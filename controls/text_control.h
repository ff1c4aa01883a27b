#pragma once

#include "controls/control_base.h"
#include "framework/graphics/core/graphics_types.h"

namespace tes::control {

using iplug::igraphics::KitString;
using iplug::igraphics::TextStyle;

// A static text drawn into its rectangle with a text style of its own (the framework control's), aligned by
// that style; a theme change turns its colour into palette colour 13. Takes no mouse. Binds no parameter.
// UI thread only: an owner on another thread changes the text through the delegate's UI task queue.
class TextControl : public ControlBase {
public:
  // A null text is empty; an empty text draws nothing.
  TextControl(const Rect& bounds, const char* text, const TextStyle& textStyle, const ControlStyle& style);

  // Stores a different text (null counts as empty) and redraws; the same text changes nothing.
  void SetText(const char* newText);
  const KitString& GetTextString() const noexcept { return text; }

  // Nothing while the graphics context's text entry belongs to this control.
  void Draw(IGraphics& g) override;
  void OnThemeChanged() override;

protected:
  KitString text;
};

} // namespace tes::control
