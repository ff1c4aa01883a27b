/*
 * Lays out a popup menu as a column of rows, moves its highlight on mouse and key input, and
 * paints it through IGraphics. ShowMenu builds mRows in window coordinates and stores the
 * callback. The menu counts as open while that callback is set, so CloseMenu and Finish clear it
 * along with the rows. Input moves the highlight only onto choosable rows and finishes with a row
 * index, or with -1 on dismissal. Each visible change sets mDirty, and Paint clears it.
 */
#include "framework/graphics/x11/drawn_menu.h"

#include "framework/graphics/igraphics.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace iplug::igraphics {
namespace {

constexpr Color kBackground{255, 248, 248, 248};
constexpr Color kFrame{255, 120, 120, 120};
constexpr Color kHighlight{255, 52, 110, 190};
constexpr Color kText{255, 20, 20, 20};
constexpr Color kHighlightedText{255, 255, 255, 255};
constexpr Color kDisabledText{255, 150, 150, 150};
constexpr Color kSeparator{255, 200, 200, 200};
constexpr const char* kMenuFont = "Roboto-Regular";

TextStyle ItemStyle(const Color& color) { return TextStyle(DrawnMenu::kFontSize, color, kMenuFont, HAlign::Near); }

} // namespace

void DrawnMenu::ShowMenu(const PopupMenu& menu, float x, float y, MenuDone done) {
  mRows.clear();
  float width = kMinWidth;
  float height = 0.f;
  for (int i = 0; i < menu.NItems(); ++i) {
    const PopupMenu::Item& item = *menu.GetItem(i);
    Row row{item.mText, item.IsChoosable(), item.GetIsSeparator(), {}};
    const float rowHeight = row.separator ? kSeparatorHeight : kItemHeight;
    // Rows first get their tops and bottoms only; left and right are filled in once the widest
    // text fixes the menu's width.
    row.rect = {0.f, height, 0.f, height + rowHeight};
    height += rowHeight;
    Rect measured;
    width = std::max(width, mGraphics.MeasureText(ItemStyle(kText), row.text.c_str(), measured) + 2.f * kTextInset);
    mRows.push_back(std::move(row));
  }
  width = std::ceil(width);
  // Open at the point, moved up or left so that the whole menu stays inside the window when it fits.
  const auto windowW = static_cast<float>(mGraphics.Width());
  const auto windowH = static_cast<float>(mGraphics.Height());
  // For example, a menu 100 wide opened at x 350 in a 400-wide window starts at 300. A menu wider
  // than the window is pinned at 0 and runs past the right edge.
  const float left = std::max(0.f, std::min(x, windowW - width));
  const float top = std::max(0.f, std::min(y, windowH - height));
  mBounds = {left, top, left + width, top + height};
  for (Row& row : mRows)
    row.rect = {left, top + row.rect.T, left + width, top + row.rect.B};
  mOpenX = x;
  mOpenY = y;
  // A new menu is unarmed, so releasing the press that opened it picks nothing unless the pointer
  // first moved beyond kDragSlop.
  mArmed = false;
  mHighlight = -1;
  mDirty = true;
  mDone = std::move(done);
  // IsOpen tests mDone, so a missing callback is replaced by one that does nothing; otherwise the
  // menu would read as closed.
  if (!mDone)
    mDone = [](int) {};
}

void DrawnMenu::CloseMenu() {
  if (!IsOpen())
    return;
  // Closing this way never calls the callback.
  mDone = nullptr;
  mRows.clear();
  mDirty = true;
}

Rect DrawnMenu::ItemRect(int index) const noexcept {
  if (index < 0 || index >= static_cast<int>(mRows.size()))
    return {};
  return mRows[static_cast<std::size_t>(index)].rect;
}

int DrawnMenu::RowAt(float x, float y) const noexcept {
  for (std::size_t i = 0; i < mRows.size(); ++i)
    if (mRows[i].rect.Contains(x, y))
      return static_cast<int>(i);
  return -1;
}

void DrawnMenu::Highlight(int index) noexcept {
  // A negative index, a separator or a disabled row all leave no row highlighted.
  const int choosable = index >= 0 && mRows[static_cast<std::size_t>(index)].choosable ? index : -1;
  if (choosable != mHighlight) {
    mHighlight = choosable;
    mDirty = true;
  }
}

void DrawnMenu::MouseDown(float x, float y) {
  if (!IsOpen())
    return;
  // A press outside the menu dismisses it with -1.
  if (!mBounds.Contains(x, y)) {
    Finish(-1);
    return;
  }
  mArmed = true;
  Highlight(RowAt(x, y));
}

void DrawnMenu::MouseUp(float x, float y) {
  if (!IsOpen() || !mArmed)
    return;
  const int row = RowAt(x, y);
  // A release over a separator, a disabled row or outside the rows leaves the menu open.
  if (row >= 0 && mRows[static_cast<std::size_t>(row)].choosable)
    Finish(row);
}

void DrawnMenu::MouseMove(float x, float y) {
  if (!IsOpen())
    return;
  // Moving more than kDragSlop from the opening point on either axis arms the menu, so releasing
  // at the end of a drag picks the row under the pointer.
  if (std::abs(x - mOpenX) > kDragSlop || std::abs(y - mOpenY) > kDragSlop)
    mArmed = true;
  Highlight(RowAt(x, y));
}

void DrawnMenu::MouseLeave() {
  if (IsOpen())
    Highlight(-1);
}

int DrawnMenu::NextChoosable(int from, int step) const noexcept {
  const int count = static_cast<int>(mRows.size());
  // The walk starts at the row next to `from`: from -1 with step 1 starts at row 0, and from the
  // row count with step -1 starts at the last row.
  for (int i = from + step; i >= 0 && i < count; i += step)
    if (mRows[static_cast<std::size_t>(i)].choosable)
      return i;
  return from;
}

void DrawnMenu::Key(const KeyInput& key) {
  if (!IsOpen())
    return;
  switch (key.command) {
  case KeyCommand::kDown:
    Highlight(NextChoosable(mHighlight, 1));
    break;
  case KeyCommand::kUp:
    // With no highlight, Up starts past the end so that it lands on the last choosable row.
    Highlight(mHighlight < 0 ? NextChoosable(static_cast<int>(mRows.size()), -1) : NextChoosable(mHighlight, -1));
    break;
  case KeyCommand::kCommit:
    if (mHighlight >= 0)
      Finish(mHighlight);
    break;
  case KeyCommand::kCancel:
    Finish(-1);
    break;
  default:
    break;
  }
}

void DrawnMenu::Finish(int choice) {
  // The callback may open the next menu, so this one is gone first.
  MenuDone done = std::exchange(mDone, nullptr);
  // The rows are cleared before the call, so rows built by a ShowMenu inside the callback survive.
  mRows.clear();
  mDirty = true;
  if (done)
    done(choice);
}

void DrawnMenu::Paint(IGraphics& g) {
  // Dirty is cleared even when the menu is closed, so the change made by closing is reported once.
  mDirty = false;
  if (!IsOpen())
    return;
  g.FillRect(kBackground, mBounds);
  for (std::size_t i = 0; i < mRows.size(); ++i) {
    const Row& row = mRows[i];
    if (row.separator) {
      // Flooring the row's middle and adding 0.5 centres the one-wide line on a row of points; a
      // middle of 104.7 draws at 104.5.
      const float y = std::floor(row.rect.MH()) + 0.5f;
      g.DrawLine(kSeparator, row.rect.L + 4.f, y, row.rect.R - 4.f, y);
      continue;
    }
    const bool highlighted = static_cast<int>(i) == mHighlight;
    if (highlighted)
      g.FillRect(kHighlight, row.rect);
    const Color color = !row.choosable ? kDisabledText : highlighted ? kHighlightedText : kText;
    const Rect textBox{row.rect.L + kTextInset, row.rect.T, row.rect.R - kTextInset, row.rect.B};
    g.DrawText(ItemStyle(color), row.text.c_str(), textBox);
  }
  // The frame is inset by half a point so that a one-wide line lies inside the bounds.
  g.DrawRect(kFrame, Rect{mBounds.L + 0.5f, mBounds.T + 0.5f, mBounds.R - 0.5f, mBounds.B - 0.5f});
}

} // namespace iplug::igraphics
