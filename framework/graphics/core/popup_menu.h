#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace iplug::igraphics {

class PopupMenu {
public:
  enum ItemFlags : int { kNoFlags = 0, kDisabled = 1, kChecked = 2, kSeparator = 8 };

  struct Item {
    std::string mText; // may be empty
    int mFlags = kNoFlags;
    int mTag = -1;

    bool GetEnabled() const noexcept { return (mFlags & kDisabled) == 0; }
    bool GetIsSeparator() const noexcept { return (mFlags & kSeparator) != 0; }
    // Only an enabled item that is not a separator can be chosen.
    bool IsChoosable() const noexcept { return GetEnabled() && !GetIsSeparator(); }
  };

  explicit PopupMenu(std::string_view title = {}) : mTitle(title) {}

  Item& AddItem(std::string_view text, int flags = kNoFlags, int tag = -1) {
    return mItems.emplace_back(Item{std::string(text), flags, tag});
  }

  const std::string& GetTitle() const noexcept { return mTitle; }
  int NItems() const noexcept { return static_cast<int>(mItems.size()); }
  // Null for an index out of range.
  const Item* GetItem(int index) const noexcept {
    return InRange(index) ? &mItems[static_cast<std::size_t>(index)] : nullptr;
  }
  // Empty for an index out of range.
  std::string_view GetItemText(int index) const noexcept {
    return InRange(index) ? std::string_view(mItems[static_cast<std::size_t>(index)].mText) : std::string_view{};
  }

  // -1 while nothing is chosen.
  int GetChosenItemIdx() const noexcept { return mChosen; }
  void SetChosenItemIdx(int index) noexcept { mChosen = InRange(index) ? index : -1; }
  const Item* GetChosenItem() const noexcept { return GetItem(mChosen); }

private:
  bool InRange(int index) const noexcept { return index >= 0 && index < NItems(); }

  std::string mTitle;
  std::vector<Item> mItems;
  int mChosen = -1;
};

using IPopupMenu = PopupMenu;

} // namespace iplug::igraphics
