/*
 * Implements the Linux run loop that a plug-in's editor registers descriptors and timers with, the
 * frame that hands that run loop out and forwards resize requests, and the host that creates,
 * attaches and releases the X11 editor view. The EditorHost overrides pass Descriptors, Readable
 * and Tick straight to the run loop, so the caller's loop polls what Descriptors lists, reports
 * each ready descriptor and ticks every frame. The constructor gives the view its frame. Open
 * attaches the view to a parent window, and Close detaches it only when attached. The destructor
 * closes, then clears the frame, then releases the view.
 */
#include "tools/host/cli/vst3_editor_host.h"

#include <algorithm>
#include <cstdint>

#include "tools/host/loader/host_error.h"

namespace orvane::host {

using namespace Steinberg;

// A null handler or a negative descriptor is refused. A handler registered again, or on a second
// descriptor, gets one more entry.
tresult HostRunLoop::registerEventHandler(Linux::IEventHandler* handler, int fd) {
  if (handler == nullptr || fd < 0)
    return kInvalidArgument;
  handlers.push_back({handler, fd});
  return kResultOk;
}

tresult HostRunLoop::unregisterEventHandler(Linux::IEventHandler* handler) {
  // Removes every entry of the handler, whatever its descriptor. An unknown handler still gets
  // kResultOk.
  std::erase_if(handlers, [&](const Handler& h) { return h.handler == handler; });
  return kResultOk;
}

tresult HostRunLoop::registerTimer(Linux::ITimerHandler* handler, uint64 milliseconds) {
  if (handler == nullptr || milliseconds == 0)
    return kInvalidArgument;
  // The interval is capped at one minute, so 120000 becomes 60000. The first call is due one
  // interval from now.
  const auto interval = std::chrono::milliseconds(std::min<uint64>(milliseconds, 60000));
  // Later lookups match timers by handler alone.
  timers.push_back({handler, interval, std::chrono::steady_clock::now() + interval});
  return kResultOk;
}

tresult HostRunLoop::unregisterTimer(Linux::ITimerHandler* handler) {
  std::erase_if(timers, [&](const Timer& t) { return t.handler == handler; });
  return kResultOk;
}

void HostRunLoop::Descriptors(std::vector<int>& fds) const {
  // Cleared first so that no descriptor from an earlier call remains. A descriptor shared by two
  // handlers is listed twice.
  fds.clear();
  for (const Handler& handler : handlers)
    fds.push_back(handler.fd);
}

// The calls go through a copy, in memory kept from the last time; a call made from inside one takes fresh memory.
void HostRunLoop::Readable(int fd) {
  // The swap takes over the kept buffer's capacity, and the assign copies the live list into it.
  std::vector<Handler> toCall;
  toCall.swap(handlersToCall);
  toCall.assign(handlers.begin(), handlers.end());
  for (const Handler handler : toCall) {
    // Checked against the live list, by handler and descriptor, since an earlier call in this loop
    // may have unregistered this one.
    const bool registered = std::any_of(handlers.begin(), handlers.end(),
                                        [&](const Handler& h) { return h.handler == handler.handler && h.fd == fd; });
    if (registered)
      handler.handler->onFDIsSet(fd);
  }
  // clear keeps the capacity, and the swap hands the buffer back for the next call.
  toCall.clear();
  handlersToCall.swap(toCall);
}

void HostRunLoop::RunDueTimers(std::chrono::steady_clock::time_point now) {
  std::vector<Timer> toCall;
  toCall.swap(timersToCall);
  toCall.assign(timers.begin(), timers.end());
  for (const Timer timer : toCall) {
    auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.handler == timer.handler; });
    // Due within a millisecond counts: the show command ticks at the editors' own frame rate.
    if (it == timers.end() || it->due > now + std::chrono::milliseconds(1))
      continue;
    // Advanced before onTimer, which may unregister the timer and erase the entry that it points
    // to. A late timer is not caught up in a burst: with interval 16, due 100 and now 150, due
    // becomes max(116, 150) = 150.
    it->due = std::max(it->due + it->interval, now);
    timer.handler->onTimer();
  }
  toCall.clear();
  timersToCall.swap(toCall);
}

tresult HostPlugFrame::queryInterface(const TUID interfaceId, void** object) {
  // A null object falls through to the base, which returns kInvalidArgument. The base also answers
  // FUnknown and IPlugFrame.
  if (object != nullptr && SameId(interfaceId, Linux::IRunLoop::kIid)) {
    runLoop.addRef();
    *object = static_cast<Linux::IRunLoop*>(&runLoop);
    return kResultOk;
  }
  return HostObject<IPlugFrame>::queryInterface(interfaceId, object);
}

tresult HostPlugFrame::resizeView(IPlugView* view, ViewRect* newSize) {
  if (view == nullptr || newSize == nullptr)
    return kInvalidArgument;
  // A rect of {10, 20, 810, 620} gives 800 by 600.
  const int width = newSize->right - newSize->left;
  const int height = newSize->bottom - newSize->top;
  // When there is no resize callback, or the window refuses the size, the view is not told and it
  // gets kResultFalse.
  if (!editor.resize || !editor.resize(width, height))
    return kResultFalse;
  // The view hears its new size only after the window took it.
  view->onSize(newSize);
  return kResultOk;
}

Vst3EditorHost::Vst3EditorHost(Vst3Plugin& plugin) {
  // The view comes with a reference that this object owns, which is released in the destructor or
  // on the failure below.
  view = plugin.Controller()->createView(Vst::kEditorViewType);
  if (view == nullptr)
    throw HostError("the plug-in has no editor");
  if (view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue) {
    view->release();
    throw HostError("the plug-in's editor cannot open in an X11 window");
  }
  // The frame member is built before the constructor body runs, so it is ready to hand out here.
  view->setFrame(&frame);
}

Vst3EditorHost::~Vst3EditorHost() {
  // Detaching comes first, while the view still has its frame.
  Close();
  view->setFrame(nullptr);
  view->release();
}

EditorSize Vst3EditorHost::Size() {
  ViewRect rect{};
  // When the view cannot report its size, a value-initialized EditorSize is returned.
  if (view->getSize(&rect) != kResultOk)
    return {};
  return {rect.right - rect.left, rect.bottom - rect.top};
}

void Vst3EditorHost::Open(unsigned long parent) {
  // The X11 embed platform type takes the window id itself in the pointer argument.
  void* parentPointer = reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent));
  if (view->attached(parentPointer, kPlatformTypeX11EmbedWindowID) != kResultOk)
    throw HostError("the plug-in's editor did not open");
  // Set only after a successful attach, so that Close never calls removed for a view that failed
  // to attach.
  attached = true;
}

void Vst3EditorHost::Close() noexcept {
  if (!attached)
    return;
  // Cleared before removed, so a second Close, including the destructor's, does nothing.
  attached = false;
  view->removed();
}

} // namespace orvane::host
