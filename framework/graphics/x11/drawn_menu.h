#pragma once

#include "framework/graphics/core/graphics_types.h"
#include "framework/graphics/core/platform_services.h"
#include "framework/graphics/core/window_input.h"

#include <string>
#include <vector>

namespace iplug::igraphics {

// A popup menu drawn by our own layer over the editor: a column of items opening at the given point (moved
// up or left to stay inside the window), a highlight that follows the pointer and the arrow keys. A click on
// a choosable item (press and release on it, or a drag from the opening press released on it) picks it;
// Enter picks the highlighted item; a press outside or Escape dismisses. Geometry in unscaled points.
// UI thread.
class DrawnMenu final : public MenuPresenter {
public:
  static constexpr float kItemHeight = 20.f;
  static constexpr float kSeparatorHeight = 9.f;
  static constexpr float kTextInset = 10.f;
  static constexpr float kMinWidth = 80.f;
  static constexpr float kFontSize = 13.f;
  // A drag from the opening press picks on release only after moving this far.
  static constexpr float kDragSlop = 3.f;

  // Measures with and fits inside `graphics`, which must outlive the menu.
  explicit DrawnMenu(IGraphics& graphics) : mGraphics(graphics) {}

  void ShowMenu(const PopupMenu& menu, float x, float y, MenuDone done) override;
  void CloseMenu() override;
  bool IsOpen() const noexcept { return static_cast<bool>(mDone); }

  void MouseDown(float x, float y);
  void MouseUp(float x, float y);
  void MouseMove(float x, float y);
  void MouseLeave();
  void Key(const KeyInput& key);

  bool Dirty() const noexcept { return mDirty; }
  void Paint(IGraphics& g);

  const Rect& Bounds() const noexcept { return mBounds; }
  // The row of item `index`; empty outside the menu's items.
  Rect ItemRect(int index) const noexcept;
  int Highlighted() const noexcept { return mHighlight; }

private:
  struct Row {
    std::string text;
    bool choosable = false;
    bool separator = false;
    Rect rect;
  };

  int RowAt(float x, float y) const noexcept;
  void Highlight(int index) noexcept;
  // The next choosable row from `from` in `step` direction, or `from` when there is none.
  int NextChoosable(int from, int step) const noexcept;
  void Finish(int choice);

  IGraphics& mGraphics;
  std::vector<Row> mRows;
  Rect mBounds;
  int mHighlight = -1;
  float mOpenX = 0.f;
  float mOpenY = 0.f;
  bool mArmed = false; // a release on an item picks it
  bool mDirty = false;
  MenuDone mDone;
};

} // namespace iplug::igraphics
