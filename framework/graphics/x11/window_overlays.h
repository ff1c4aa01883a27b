#pragma once

#include "framework/graphics/core/window_input.h"
#include "framework/graphics/x11/drawn_menu.h"
#include "framework/graphics/x11/drawn_text_entry.h"

namespace iplug::igraphics {

// Our own popup menu and text field inside an editor window, and where the window's input goes: an open
// menu takes all of it; an open field takes the keys and presses inside it, and a press outside commits it
// before reaching the controls; everything else goes to the graphics context. The release of the press
// that opened a menu still reaches the control that was pressed, so that it sees its mouse-up. UI thread.
class WindowOverlays final : public WindowInput, public OverlayPainter {
public:
  // `graphics` must outlive this object's use; hand Menu(), TextEntry() and this (as overlay) to its
  // services.
  explicit WindowOverlays(IGraphics& graphics) : mGraphics(graphics), mMenu(graphics), mTextEntry(graphics) {}

  DrawnMenu& Menu() noexcept { return mMenu; }
  DrawnTextEntry& TextEntry() noexcept { return mTextEntry; }

  // WindowInput, device pixels
  void MouseDown(float x, float y, const MouseModifiers& mod) override;
  void MouseUp(float x, float y, const MouseModifiers& mod) override;
  void MouseMove(float x, float y, const MouseModifiers& mod) override;
  void MouseDblClick(float x, float y, const MouseModifiers& mod) override;
  void MouseWheel(float x, float y, const MouseModifiers& mod, float movement) override;
  void MouseLeave() override;
  void Key(const KeyInput& key) override;

  // OverlayPainter
  bool OverlayDirty() const noexcept override { return mMenu.Dirty() || mTextEntry.Dirty(); }
  void PaintOverlay(IGraphics& graphics) override;

private:
  // True when an overlay took the press.
  bool PressOnOverlay(float x, float y);
  float ToPoints(float pixels) const noexcept;

  IGraphics& mGraphics;
  DrawnMenu mMenu;
  DrawnTextEntry mTextEntry;
  bool mGraphicsHoldsButton = false; // the controls saw a press and wait for its release
};

} // namespace iplug::igraphics
