#include "framework/graphics/igraphics.h"

#include "framework/plug/iparam.h"

#include <utility>

namespace iplug::igraphics {

void IGraphics::SetMouseCursor(MouseCursor cursor) {
  if (mServices.cursor)
    mServices.cursor->SetCursor(cursor);
}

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
  CloseOpenPresenters();
  mServices = services;
  mForceRedraw = true;
}

void IGraphics::CloseOpenPresenters() {
  if (mTextEntryControl && mServices.textEntry)
    mServices.textEntry->Close();
  mTextEntryControl = nullptr;
  if (mMenuControl && mServices.menus)
    mServices.menus->CloseMenu();
  mMenuControl = nullptr;
  mMenu = nullptr;
}

void IGraphics::CreateTextEntry(IControl& control, const TextStyle& style, const Rect& bounds, const char* initialText,
                                int valIdx) {
  if (!mServices.textEntry)
    return;
  if (mTextEntryControl)
    mServices.textEntry->Close();
  mTextEntryControl = &control;
  mTextEntryValIdx = valIdx;
  mServices.textEntry->Open(TextEntryRequest{style, bounds, initialText ? initialText : ""},
                            [this](std::optional<std::string> text) { FinishTextEntry(std::move(text)); });
  control.SetDirty(false);
}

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
  if (mMenuControl) {
    if (mServices.menus)
      mServices.menus->CloseMenu();
    FinishPopupMenu(-1);
  }
  mMenuControl = &control;
  mMenu = &menu;
  mMenuValIdx = valIdx;
  if (!mServices.menus) {
    FinishPopupMenu(-1);
    return;
  }
  mServices.menus->ShowMenu(menu, bounds.L, bounds.T, [this](int choice) { FinishPopupMenu(choice); });
}

void IGraphics::FinishPopupMenu(int choice) {
  IControl* control = std::exchange(mMenuControl, nullptr);
  PopupMenu* menu = std::exchange(mMenu, nullptr);
  if (!control || !menu)
    return;
  const PopupMenu::Item* item = menu->GetItem(choice);
  if (!item || !item->IsChoosable()) {
    menu->SetChosenItemIdx(-1);
    control->OnPopupMenuSelection(nullptr, mMenuValIdx);
    return;
  }
  menu->SetChosenItemIdx(choice);
  control->OnPopupMenuSelection(menu, mMenuValIdx);
}

bool IGraphics::OpenURL(const char* url, const char*, const char*, const char*) {
  if (!url || !*url || !mServices.urls)
    return false;
  return mServices.urls->Open(url);
}

} // namespace iplug::igraphics
