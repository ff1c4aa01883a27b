#pragma once
// The host's context menus: a host that offers them hands the plug-in a menu for one of its parameters (with
// the host's own items, such as automation), the plug-in adds items of its own and pops it up.

#include <cstddef>

#include "framework/vst3/abi/edit_controller.h"
#include "framework/vst3/abi/funknown.h"

namespace Steinberg {
class IPlugView;
}

namespace Steinberg::Vst {

struct IContextMenuItem {
  enum Flags : int32 {
    kIsSeparator = 1 << 0,
    kIsDisabled = 1 << 1,
    kIsChecked = 1 << 2,
    kIsGroupStart = 1 << 3 | kIsDisabled,
    kIsGroupEnd = 1 << 4 | kIsSeparator,
  };
  String128 name;
  int32 tag;
  int32 flags;
};

// Implemented by the plug-in, handed over with each item it adds. Called on the UI thread when the user picks
// the item.
class IContextMenuTarget : public FUnknown {
public:
  static constexpr InterfaceId kIid = MakeInterfaceId(0x3CDF2E75, 0x85D34144, 0xBF86D36B, 0xD7C4894D);
  virtual tresult executeMenuItem(int32 tag) = 0; // slot 3

protected:
  ~IContextMenuTarget() = default;
};

// Implemented by the host. The plug-in releases it when done.
class IContextMenu : public FUnknown {
public:
  static constexpr InterfaceId kIid = MakeInterfaceId(0x2E93C863, 0x0C9C4588, 0x97DBECF5, 0xAD17817D);
  virtual int32 getItemCount() = 0;                                                              // slot 3
  virtual tresult getItem(int32 index, IContextMenuItem& item, IContextMenuTarget** target) = 0; // slot 4
  virtual tresult addItem(const IContextMenuItem& item, IContextMenuTarget* target) = 0;         // slot 5
  virtual tresult removeItem(const IContextMenuItem& item, IContextMenuTarget* target) = 0;      // slot 6
  virtual tresult popup(int32 x, int32 y) = 0; // slot 7; the view's coordinates, origin top left

protected:
  ~IContextMenu() = default;
};

// Implemented by hosts that offer context menus; queried from the component handler they set.
class IComponentHandler3 : public FUnknown {
public:
  static constexpr InterfaceId kIid = MakeInterfaceId(0x69F11617, 0xD26B400D, 0xA4B6B964, 0x7B6EBBAB);
  // A menu for the parameter (a general one for a null id) over the given view, which must be valid; null when
  // the host has none.
  virtual IContextMenu* createContextMenu(IPlugView* plugView, const ParamID* paramId) = 0; // slot 3

protected:
  ~IComponentHandler3() = default;
};

} // namespace Steinberg::Vst

static_assert(sizeof(Steinberg::Vst::IContextMenuItem) == 264 && alignof(Steinberg::Vst::IContextMenuItem) == 4);
static_assert(offsetof(Steinberg::Vst::IContextMenuItem, tag) == 256);
static_assert(offsetof(Steinberg::Vst::IContextMenuItem, flags) == 260);
static_assert(Steinberg::Vst::IComponentHandler3::kIid == Steinberg::InterfaceId{0x69, 0xF1, 0x16, 0x17, 0xD2, 0x6B,
                                                                                 0x40, 0x0D, 0xA4, 0xB6, 0xB9, 0x64,
                                                                                 0x7B, 0x6E, 0xBB, 0xAB});
static_assert(Steinberg::Vst::IContextMenu::kIid == Steinberg::InterfaceId{0x2E, 0x93, 0xC8, 0x63, 0x0C, 0x9C, 0x45,
                                                                           0x88, 0x97, 0xDB, 0xEC, 0xF5, 0xAD, 0x17,
                                                                           0x81, 0x7D});
static_assert(Steinberg::Vst::IContextMenuTarget::kIid == Steinberg::InterfaceId{0x3C, 0xDF, 0x2E, 0x75, 0x85, 0xD3,
                                                                                 0x41, 0x44, 0xBF, 0x86, 0xD3, 0x6B,
                                                                                 0xD7, 0xC4, 0x89, 0x4D});
