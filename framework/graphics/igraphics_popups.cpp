/*
 * Bridges controls to optional platform services for the cursor, text entry, menus and URLs. Any
 * service may be missing, and each call checks for it before using it. Text entry and popup menus
 * are asynchronous: the request records which control and value index are waiting, and passes a
 * callback that ends in a Finish method. Each Finish method clears that record before calling back
 * into the control. The parameter context menu is offered to the host first, and a serial number
 * discards picks that arrive after the menu was replaced or finished.
 */
#include "framework/graphics/igraphics.h"

#include "framework/plug/ieditor_delegate.h"
#include "framework/plug/iparam.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace iplug::igraphics {

void IGraphics::SetMouseCursor(MouseCursor cursor) {
  if (mServices.cursor)
    mServices.cursor->SetCursor(cursor);
}

// Any id other than IBeam or Hand falls back to the arrow.
void IGraphics::SetMouseCursor(int cursorId) {
  switch (cursorId) {
  case static_cast<int>(MouseCursor::IBeam):
    SetMouseCursor(MouseCursor::IBeam);
    break;
  case static_cast<int>(MouseCursor::Hand):
    SetMouseCursor(MouseCursor::Hand);
    break;
  default:
    SetMouseCursor(MouseCursor::Arrow);
    break;
  }
}

void IGraphics::HideMouseCursor(bool hide) {
  mCursorHidden = hide;
  if (mServices.cursor)
    mServices.cursor->ShowCursor(!hide);
}

void IGraphics::SetPlatformServices(const PlatformServices& services) {
  // Presenters opened through the old services are closed first, since the new ones would not know
  // about them.
  CloseOpenPresenters();
  mServices = services;
  mForceRedraw = true;
}

// Drops pending requests without calling their Finish methods, so the waiting controls are never
// told of a result.
void IGraphics::CloseOpenPresenters() {
  if (mTextEntryControl && mServices.textEntry)
    mServices.textEntry->Close();
  mTextEntryControl = nullptr;
  if ((mMenuControl || mParamMenuDrawn) && mServices.menus)
    mServices.menus->CloseMenu();
  mMenuControl = nullptr;
  mMenu = nullptr;
  mParamMenuControl = nullptr;
  mParamMenuDrawn = false;
}

// Unlike CloseOpenPresenters, a pending control menu is finished with -1, so its control hears
// that nothing was chosen.
void IGraphics::CloseMenus() {
  if (mMenuControl) {
    if (mServices.menus)
      mServices.menus->CloseMenu();
    FinishPopupMenu(-1);
  }
  if (mParamMenuDrawn && mServices.menus)
    mServices.menus->CloseMenu();
  mParamMenuDrawn = false;
  mParamMenuControl = nullptr;
}

void IGraphics::CreateTextEntry(IControl& control, const TextStyle& style, const Rect& bounds, const char* initialText,
                                int valIdx) {
  if (!mServices.textEntry)
    return;
  // Only one field is open at a time; a second request closes the first, and its control is
  // replaced without being finished.
  if (mTextEntryControl)
    mServices.textEntry->Close();
  mTextEntryControl = &control;
  mTextEntryValIdx = valIdx;
  mServices.textEntry->Open(TextEntryRequest{style, bounds, initialText ? initialText : ""},
                            [this](std::optional<std::string> text) { FinishTextEntry(std::move(text)); });
  control.SetDirty(false);
}

// An empty optional ends here after the redraw request. For a parameter control, text the
// parameter cannot parse, or a value equal to the current one, changes nothing; other controls
// receive the raw text.
void IGraphics::FinishTextEntry(std::optional<std::string> text) {
  IControl* control = mTextEntryControl;
  mTextEntryControl = nullptr;
  if (!control)
    return;
  control->SetDirty(false); // it drew nothing while its field was open
  if (!text)
    return;
  if (const IParam* param = control->GetParam()) {
    const std::optional<double> value = param->StringToValue(*text);
    if (!value)
      return;
    const double normalized = param->ToNormalized(*value);
    if (normalized == control->GetValue(0))
      return;
    control->SetValue(normalized, 0);
    control->SetDirty(true);
    return;
  }
  control->OnTextEntryCompletion(text->c_str(), mTextEntryValIdx);
}

void IGraphics::CreatePopupMenu(IControl& control, PopupMenu& menu, const Rect& bounds, int valIdx) {
  // Closing first reports -1 to any earlier menu's control before the new request is recorded.
  CloseMenus();
  mMenuControl = &control;
  mMenu = &menu;
  mMenuValIdx = valIdx;
  if (!mServices.menus) {
    // With no menu service the control is told at once that nothing was chosen.
    FinishPopupMenu(-1);
    return;
  }
  mServices.menus->ShowMenu(menu, bounds.L, bounds.T, [this](int choice) { FinishPopupMenu(choice); });
}

void IGraphics::FinishPopupMenu(int choice) {
  // The record is cleared before the control is called, so its handler may open another menu right
  // away.
  IControl* control = std::exchange(mMenuControl, nullptr);
  PopupMenu* menu = std::exchange(mMenu, nullptr);
  if (!control || !menu)
    return;
  const PopupMenu::Item* item = menu->GetItem(choice);
  // An out-of-range choice, -1 included, or an item that cannot be chosen, is reported as a null
  // menu with the chosen index set to -1.
  if (!item || !item->IsChoosable()) {
    menu->SetChosenItemIdx(-1);
    control->OnPopupMenuSelection(nullptr, mMenuValIdx);
    return;
  }
  menu->SetChosenItemIdx(choice);
  control->OnPopupMenuSelection(menu, mMenuValIdx);
}

void IGraphics::OpenParamContextMenu(IControl& control, float x, float y) {
  CloseMenus();
  const IParam* param = control.GetParam();
  if (!param)
    return; // bound to a parameter the plug-in does not have
  mParamMenuControl = &control;
  // Each opening gets a new serial, which makes picks from earlier menus stale.
  const unsigned serial = ++mParamMenuSerial;
  mParamMenu = PopupMenu(param->Name());
  mParamMenu.AddItem(kParamMenuResetText, PopupMenu::kNoFlags, kParamMenuReset);
  mParamMenu.AddItem(kParamMenuTypeText, PopupMenu::kNoFlags, kParamMenuType);

  if (mDelegate) {
    std::vector<ParamMenuItem> items;
    items.reserve(static_cast<std::size_t>(mParamMenu.NItems()));
    for (int i = 0; i < mParamMenu.NItems(); ++i)
      items.push_back({std::string(mParamMenu.GetItemText(i)), mParamMenu.GetItem(i)->mTag});
    // The weak pointer makes a pick that arrives after this graphics is gone do nothing.
    ParamMenuPick pick = [self = std::weak_ptr<IGraphics*>(mSelf), serial](int tag) {
      if (const std::shared_ptr<IGraphics*> graphics = self.lock())
        (*graphics)->FinishParamContextMenu(serial, tag);
    };
    // A true result means the host shows the menu itself and the pick arrives later through the
    // callback.
    if (mDelegate->PopupHostContextMenuForParam(control.GetParamIdx(), items, x, y, std::move(pick)))
      return;
  }
  // The host may have called back already, or a nested call may have opened another menu, before
  // returning false.
  if (serial != mParamMenuSerial || !mParamMenuControl)
    return; // picked from or replaced meanwhile
  if (!mServices.menus) {
    mParamMenuControl = nullptr;
    return;
  }
  mParamMenuDrawn = true;
  // The menu service is given layout units, while the host was given window pixels.
  mServices.menus->ShowMenu(mParamMenu, x / mScale, y / mScale, [this, serial](int choice) {
    const PopupMenu::Item* item = mParamMenu.GetItem(choice);
    FinishParamContextMenu(serial, item && item->IsChoosable() ? item->mTag : -1);
  });
}

void IGraphics::FinishParamContextMenu(unsigned serial, int tag) {
  if (serial != mParamMenuSerial)
    return;
  mParamMenuDrawn = false;
  IControl* control = std::exchange(mParamMenuControl, nullptr);
  if (!control)
    return;
  // Reset restores the default for every value of the control, while Type prompts for value 0.
  if (tag == kParamMenuReset)
    control->SetValueToDefault(kAllValues);
  else if (tag == kParamMenuType)
    control->PromptUserInput(0);
}

bool IGraphics::OpenURL(const char* url, const char*, const char*, const char*) {
  // Null, empty or unsupported requests return false without opening anything.
  if (!url || !*url || !mServices.urls)
    return false;
  return mServices.urls->Open(url);
}

} // namespace iplug::igraphics
