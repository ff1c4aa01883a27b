/*
 * Adds the plug-in's own items to the host's context menu for one parameter. PopupHostParamMenu
 * asks the handler for IComponentHandler3, gets the menu from it, appends a separator and the
 * items, and pops the menu up. Every added item shares one reference-counted MenuTarget, so a pick
 * the host reports later still reaches the plug-in's callback. The Released wrappers drop the
 * handler, the menu and the local target reference when the function returns, leaving only the
 * host's own references.
 */
#include "framework/vst3/vst3_context_menu.h"

#include <atomic>
#include <cmath>
#include <utility>

#include "framework/vst3/abi/utf16.h"

namespace iplug::vst3 {

using namespace Steinberg;

namespace {

// What the host calls back with the plug-in's items. Reference-counted: the host keeps it as long as its
// menu, which may outlive the call that popped the menu up.
class MenuTarget final : public Vst::IContextMenuTarget {
public:
  // The count starts at 1; that is the reference PopupHostParamMenu's Released wrapper gives up
  // when the call returns.
  explicit MenuTarget(ParamMenuPick pick) : pick(std::move(pick)) {}
  MenuTarget(const MenuTarget&) = delete;
  MenuTarget& operator=(const MenuTarget&) = delete;

  tresult queryInterface(const TUID interfaceId, void** object) override {
    if (object == nullptr)
      return kInvalidArgument;
    *object = nullptr;
    if (!SameId(interfaceId, FUnknown::kIid) && !SameId(interfaceId, Vst::IContextMenuTarget::kIid))
      return kNoInterface;
    *object = static_cast<Vst::IContextMenuTarget*>(this);
    addRef();
    return kResultOk;
  }
  uint32 addRef() override { return references.fetch_add(1, std::memory_order_relaxed) + 1; }
  uint32 release() override {
    const uint32 left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
      delete this;
    return left;
  }

  // An empty pick just answers kResultOk. An exception from pick becomes kInternalError, so it
  // never reaches the host.
  tresult executeMenuItem(int32 tag) override {
    try {
      if (pick)
        pick(tag);
      return kResultOk;
    } catch (...) {
      return kInternalError;
    }
  }

private:
  // The destructor is private, so only release can delete the target.
  ~MenuTarget() = default;

  ParamMenuPick pick;
  std::atomic<uint32> references{1};
};

// Releases a host or plug-in object when the scope ends.
template <class Object>
struct Released {
  explicit Released(Object* owned) noexcept : object(owned) {}
  Object* object;
  Released(const Released&) = delete;
  Released& operator=(const Released&) = delete;
  ~Released() {
    if (object != nullptr)
      object->release();
  }
};

// The name is cut to 128 UTF-16 units; every other field stays zero.
Vst::IContextMenuItem MenuItem(const std::string& text, int32 tag, int32 flags) noexcept {
  Vst::IContextMenuItem item{};
  Utf8ToUtf16(text, item.name, 128);
  item.tag = tag;
  item.flags = flags;
  return item;
}

} // namespace

bool PopupHostParamMenu(Vst::IComponentHandler& handler, IPlugView& view, Vst::ParamID paramId,
                        const std::vector<ParamMenuItem>& items, float x, float y, ParamMenuPick pick) {
  void* found = nullptr;
  // The interface found here comes with a reference, which handler3's Released drops.
  if (handler.queryInterface(AsTuid(Vst::IComponentHandler3::kIid), &found) != kResultOk || found == nullptr)
    return false;
  const Released<Vst::IComponentHandler3> handler3{static_cast<Vst::IComponentHandler3*>(found)};
  const Released<Vst::IContextMenu> menu{handler3.object->createContextMenu(&view, &paramId)};
  if (menu.object == nullptr)
    return false;
  const Released<MenuTarget> target{new MenuTarget(std::move(pick))};
  // The separator is added only when the host already has items, so an otherwise empty menu does
  // not start with one.
  if (menu.object->getItemCount() > 0)
    menu.object->addItem(MenuItem("", 0, Vst::IContextMenuItem::kIsSeparator), target.object);
  for (const ParamMenuItem& item : items)
    menu.object->addItem(MenuItem(item.text, item.tag, 0), target.object);
  // Coordinates are rounded to the nearest pixel, half away from zero, so 10.5 becomes 11. The
  // answer is true only when popup reports kResultOk.
  return menu.object->popup(static_cast<int32>(std::lround(x)), static_cast<int32>(std::lround(y))) == kResultOk;
}

} // namespace iplug::vst3
