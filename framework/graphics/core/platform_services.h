#pragma once

#include "framework/graphics/core/graphics_types.h"

#include <functional>
#include <optional>
#include <string>

namespace iplug::igraphics {

class IGraphics;

// The index of the item the user picked, or -1 when the menu was dismissed.
using MenuDone = std::function<void(int chosenIndex)>;

// Shows a popup menu at a point (unscaled points). The menu reports back through `done` exactly once, before
// ShowMenu returns or later, unless it is closed first by CloseMenu (then it reports nothing). The caller
// keeps `menu` alive until then.
class MenuPresenter {
public:
  virtual ~MenuPresenter() = default;
  virtual void ShowMenu(const PopupMenu& menu, float x, float y, MenuDone done) = 0;
  virtual void CloseMenu() = 0;
};

// What a text field is opened with.
struct TextEntryRequest {
  TextStyle style;
  Rect bounds;
  std::string initialText;
};

// The committed text, or nothing when the entry was cancelled.
using TextEntryDone = std::function<void(std::optional<std::string>)>;

// Opens a one-line text field. The field reports back through `done` exactly once, later, unless it is
// closed first by `Close` (then it reports nothing).
class TextEntryPresenter {
public:
  virtual ~TextEntryPresenter() = default;
  virtual void Open(const TextEntryRequest& request, TextEntryDone done) = 0;
  virtual void Close() = 0;
};

class CursorDisplay {
public:
  virtual ~CursorDisplay() = default;
  virtual void SetCursor(MouseCursor cursor) = 0;
  virtual void ShowCursor(bool show) = 0;
};

class UrlOpener {
public:
  virtual ~UrlOpener() = default;
  // True when the opener was started.
  virtual bool Open(const std::string& url) = 0;
};

// What our own layer draws over the controls (a popup menu, a text field): painted last in every frame.
class OverlayPainter {
public:
  virtual ~OverlayPainter() = default;
  // True when the overlay changed since it was last painted.
  virtual bool OverlayDirty() const noexcept = 0;
  virtual void PaintOverlay(IGraphics& graphics) = 0;
};

// The window-system services a graphics context uses; none is owned, each must outlive the context.
// A null service behaves as if the user dismissed / the system refused.
struct PlatformServices {
  MenuPresenter* menus = nullptr;
  TextEntryPresenter* textEntry = nullptr;
  CursorDisplay* cursor = nullptr;
  UrlOpener* urls = nullptr;
  OverlayPainter* overlay = nullptr;
};

} // namespace iplug::igraphics
