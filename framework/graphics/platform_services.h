#pragma once

#include "framework/graphics/graphics_types.h"

#include <functional>
#include <optional>
#include <string>

namespace iplug::igraphics {

// Shows a popup menu at a point (unscaled points) and answers the index of the item the user picked, or
// -1 when the menu was dismissed. Blocks until the choice is made.
class MenuPresenter {
public:
  virtual ~MenuPresenter() = default;
  virtual int ChooseItem(const PopupMenu& menu, float x, float y) = 0;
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

// The window-system services a graphics context uses; none is owned, each must outlive the context.
// A null service behaves as if the user dismissed / the system refused.
struct PlatformServices {
  MenuPresenter* menus = nullptr;
  TextEntryPresenter* textEntry = nullptr;
  CursorDisplay* cursor = nullptr;
  UrlOpener* urls = nullptr;
};

} // namespace iplug::igraphics
