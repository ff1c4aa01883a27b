#pragma once

#include "framework/graphics/core/platform_services.h"

#include <deque>
#include <string>
#include <vector>

namespace iplug::igraphics {

// The window-system services without a window: menu choices and typed text come from whoever drives it
// (tests, a scripted session); cursor changes and opened addresses are only remembered.
class OffscreenPlatform final : public MenuPresenter,
                                public TextEntryPresenter,
                                public CursorDisplay,
                                public UrlOpener {
public:
  PlatformServices Services() noexcept { return {this, this, this, this}; }

  // Menus: each shown menu takes the next queued index (-1 = dismiss) before ShowMenu returns; with none
  // queued it is dismissed.
  void QueueMenuChoice(int index) { mMenuChoices.push_back(index); }
  void ShowMenu(const PopupMenu& menu, float x, float y, MenuDone done) override;
  void CloseMenu() override {}
  int MenusShown() const noexcept { return mMenusShown; }
  const std::string& LastMenuTitle() const noexcept { return mLastMenuTitle; }
  // The texts of the last shown menu's items, and where it opened (unscaled points).
  const std::vector<std::string>& LastMenuItems() const noexcept { return mLastMenuItems; }
  float LastMenuX() const noexcept { return mLastMenuX; }
  float LastMenuY() const noexcept { return mLastMenuY; }

  // Text entry: the open field waits for `Type` (commit) or `Cancel`.
  void Open(const TextEntryRequest& request, TextEntryDone done) override;
  void Close() override;
  bool IsTextEntryOpen() const noexcept { return static_cast<bool>(mDone); }
  const TextEntryRequest& LastTextEntry() const noexcept { return mLastRequest; }
  void Type(const std::string& text);
  void Cancel();

  void SetCursor(MouseCursor cursor) override { mCursor = cursor; }
  void ShowCursor(bool show) override { mCursorShown = show; }
  MouseCursor Cursor() const noexcept { return mCursor; }
  bool CursorShown() const noexcept { return mCursorShown; }

  bool Open(const std::string& url) override;
  const std::vector<std::string>& OpenedUrls() const noexcept { return mUrls; }

private:
  void Finish(std::optional<std::string> text);

  std::deque<int> mMenuChoices;
  int mMenusShown = 0;
  std::string mLastMenuTitle;
  std::vector<std::string> mLastMenuItems;
  float mLastMenuX = 0.f;
  float mLastMenuY = 0.f;
  TextEntryRequest mLastRequest;
  TextEntryDone mDone;
  MouseCursor mCursor = MouseCursor::Arrow;
  bool mCursorShown = true;
  std::vector<std::string> mUrls;
};

} // namespace iplug::igraphics
