#pragma once

#include "controls/control_style.h"
#include "framework/graphics/icontrol.h"

#include <functional>
#include <string>

namespace iplug::igraphics {
class IGraphics;
}

namespace tes::control {

using iplug::igraphics::Blend;
using iplug::igraphics::IActionFunction;
using iplug::igraphics::IControl;
using iplug::igraphics::IGraphics;
using iplug::igraphics::MouseModifiers;
using iplug::igraphics::Pattern;
using iplug::igraphics::Rect;

// Where a control is in a fade.
enum FadeState : int {
  kFadedOut = 0,
  kFadingIn = 1,
  kFadedIn = 2,
  kFadingOut = 3,
};

// How fades run: as animations on the graphics context's clock, or jumping straight to their end state.
enum FadeMode : int {
  kFadeAnimated = 0,
  kFadeInstant = 1,
};

// The base of every control of the library. It adds to the framework's control:
// - a copy of the style it was built with (palette, label and value text styles, layout and fade settings);
// - the widget area a subclass draws in, and a label box and a value box placed around it, the drawing
//   rectangle grown to hold all three (the target rectangle, where the mouse is taken, is left alone);
// - label and value drawing: the value is the bound parameter's "<display text> <unit>", built at every
//   draw, or the owner's value text when no parameter is bound;
// - re-theming (SetThemeColors), fades of the blend weight (FadeIn / FadeOut), and an optional handler that
//   subclasses run on an Alt-click (the editor's reset to default).
// Subclasses implement Draw and call DrawLabel / DrawValue from it.
//
// UI thread only, every operation. Code on another thread (the host's, applying settings) reaches a control
// through the delegate's UI task queue, never directly.
class ControlBase : public IControl {
public:
  using ModifierClickHandler = std::function<void()>;

  // `paramIdx` -1 binds no parameter. The widget area starts as `bounds`; label and value boxes as empty.
  ControlBase(const Rect& bounds, int paramIdx, IActionFunction action, const ControlStyle& style,
              const std::string& label);

  // Stores `text` as the label and places the label box `style.labelGap` away from the widget area, on
  // the side `style.labelPosition` names, centred on the other axis; sets `style.showLabel`. Grows the
  // drawing rectangle, clears the hover flag. An empty text gives a zero-size box at the placement point.
  void PlaceLabel(IGraphics& g, const std::string& text);
  // Places the value box relative to the label box (`anchor` != 0) or the widget area (0): a strip one
  // value-text size high across the drawing rectangle's width above (`kPlaceAbove`) or below
  // (`kPlaceBelow`) it, or the anchor itself for any other position. Grows the drawing rectangle.
  void PlaceValue(int position, int anchor);

  // Hook after a palette change, for subclasses that derive drawing state (gradients) from the palette.
  virtual void OnThemeChanged() {}
  // The label in its box with the label style; nothing when the box has no height, the label is empty or
  // not shown.
  virtual void DrawLabel(IGraphics& g);
  // The value in its box with the value style; nothing when the box has no height or the value is not
  // shown. Bound to a parameter the list holds: its display text, plus " " and its unit label when it has
  // one. Otherwise the value text, when not empty.
  virtual void DrawValue(IGraphics& g);
  // Neither redraws nor re-lays out: callers mark the control dirty where they need to.
  virtual void SetValueText(const std::string& text);
  virtual void SetLabelText(const std::string& text);
  // Takes the whole palette; both text styles take colour 13 for their text, the value style's text entry
  // colour 0 for its background and 13 for its text; then OnThemeChanged and a redraw.
  virtual void SetThemeColors(const ThemeColors& colors);

  // Un-hides at once and brings the blend weight from where it is up to the weight saved by the last
  // fade-out from fully faded in, over `style.fadeMs`. Nothing more when fading or faded in.
  void FadeIn();
  // Brings the blend weight down to 0 over `style.fadeMs`, then hides the control when `hideAtEnd`.
  // Nothing when fading or faded out. From fully faded in it first saves the current weight.
  void FadeOut(bool hideAtEnd);
  // The blend weight the control shows while faded in, wherever it is in a fade: faded in, the weight now;
  // fading or faded out, the weight the next fade-in comes back to (a running fade goes on toward it). Owners
  // that dim a control use this rather than SetBlend, which a fade would overwrite.
  void SetFadedInBlendWeight(float weight) noexcept;
  // Replaces the Alt-click handler (empty: none). Subclasses that take clicks decide whether to run it.
  void SetModifierClickHandler(ModifierClickHandler handler);

  // Clears `pressed`; a release outside the drawing rectangle also clears the hover flag.
  void OnMouseUp(float x, float y, const MouseModifiers& mod) override;
  // The same text entry as a click on the value box (OpenValueEntry).
  void PromptUserInput(int valIdx) override;
  void OnResize() override;
  // Sets the flag and redraws; the blend weight belongs to the fades and is left alone.
  void SetDisabled(bool disable) override;

  FadeState GetFadeState() const noexcept { return fadeState; }
  FadeMode GetFadeMode() const noexcept { return fadeMode; }
  void SetFadeMode(FadeMode mode) noexcept { fadeMode = mode; }
  float GetSavedBlendWeight() const noexcept { return savedBlendWeight; }
  const Rect& GetWidgetRect() const noexcept { return widgetRect; }
  const Rect& GetLabelRect() const noexcept { return labelRect; }
  const Rect& GetValueRect() const noexcept { return valueRect; }
  const ControlStyle& GetStyle() const noexcept { return style; }
  const std::string& GetLabel() const noexcept { return label; }
  const std::string& GetValueText() const noexcept { return valueText; }
  bool IsPressed() const noexcept { return pressed; }
  // The palette entry of `role` in the control's own style.
  const Color& PaletteColor(PaletteRole role) const noexcept;

protected:
  // The largest square centred in `bounds`, at least 1 wide.
  static Rect CenteredSquare(const Rect& bounds) noexcept;
  // Radial gradient from the palette colour of `role` at the centre to the face colour at radius `r`.
  Pattern GradientToFace(PaletteRole role, float cx, float cy, float r) const;
  // Runs the Alt-click handler when Alt is held and one is installed; true when it ran.
  bool RunModifierClick(const MouseModifiers& mod);
  // Opens the graphics context's text entry over the value box (the widget area when there is no value box),
  // pre-filled with the bound parameter's number (no unit) or, unbound, the value text.
  void OpenValueEntry();
  // Hover for controls with a text-entry value box: over the widget, the arrow and hover; elsewhere no
  // hover, and the I-beam over the value box. Redraws when the hover flag changes.
  void TrackHoverWithValueEntry(float x, float y);
  // Mouse-out with the arrow cursor restored.
  void LeaveWithArrow();
  // Sets the hover flag, redrawing only when it changes.
  void SetHover(bool hover);
  void SetBlendWeight(float weight) noexcept { mBlend.mWeight = weight; }

  FadeState fadeState = kFadedIn;
  FadeMode fadeMode = kFadeAnimated;
  Rect widgetRect;
  Rect labelRect;
  Rect valueRect;
  ControlStyle style;
  std::string label;
  std::string valueText;
  bool pressed = false;
  ModifierClickHandler modifierClickHandler;
  float savedBlendWeight = 1.f;

private:
  void FadeInStep();
  void FadeOutStep(bool hideAtEnd);
  double FadeProgress() const noexcept;
};

} // namespace tes::control
