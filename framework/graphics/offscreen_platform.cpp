/*
 * Serves menus, text entry, cursor and URL requests with no window. Each menu is answered at once
 * from a queue of preset choices, and its title, item texts and position are recorded. A text
 * entry holds one callback until Type or Cancel finishes it, while Close drops it with no call.
 * Cursor state and URLs are only stored, and every URL open returns true.
 */
#include "framework/graphics/offscreen_platform.h"

#include <utility>

namespace iplug::igraphics {

void OffscreenPlatform::ShowMenu(const PopupMenu& menu, float x, float y, MenuDone done) {
  ++mMenusShown;
  mLastMenuTitle = menu.GetTitle();
  mLastMenuItems.clear();
  for (int i = 0; i < menu.NItems(); ++i)
    mLastMenuItems.emplace_back(menu.GetItemText(i));
  mLastMenuX = x;
  mLastMenuY = y;
  int choice = -1;
  // With nothing queued the menu reports -1, which counts as a dismissal.
  if (!mMenuChoices.empty()) {
    choice = mMenuChoices.front();
    mMenuChoices.pop_front();
  }
  if (done)
    done(choice);
}

void OffscreenPlatform::Open(const TextEntryRequest& request, TextEntryDone done) {
  mLastRequest = request;
  mDone = std::move(done);
}

// Once the callback is dropped, a later Type or Cancel reaches nothing.
void OffscreenPlatform::Close() { mDone = nullptr; }

void OffscreenPlatform::Type(const std::string& text) { Finish(text); }

void OffscreenPlatform::Cancel() { Finish(std::nullopt); }

void OffscreenPlatform::Finish(std::optional<std::string> text) {
  // The callback may open a new field, so the current one is taken out first.
  TextEntryDone done = std::exchange(mDone, nullptr);
  if (done)
    done(std::move(text));
}

bool OffscreenPlatform::Open(const std::string& url) {
  mUrls.push_back(url);
  return true;
}

} // namespace iplug::igraphics
