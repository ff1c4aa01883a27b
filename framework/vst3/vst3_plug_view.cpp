#include "framework/vst3/vst3_plug_view.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "framework/vst3/vst3_adapter.h"
#include "framework/vst3/vst3_guard.h"

namespace iplug::vst3 {

using namespace Steinberg;
using igraphics::IEditorWindow;
using igraphics::PixelSize;

namespace {

bool IsX11Embedding(FIDString type) noexcept {
  return type != nullptr && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0;
}

template <class Interface>
tresult AnswerFor(Interface* self, const TUID interfaceId, void** object) {
  if (object == nullptr)
    return kInvalidArgument;
  *object = nullptr;
  if (!SameId(interfaceId, FUnknown::kIid) && !SameId(interfaceId, Interface::kIid))
    return kNoInterface;
  *object = self;
  self->addRef();
  return kResultOk;
}

ViewRect ToViewRect(const PixelSize& size) noexcept { return ViewRect{0, 0, size.width, size.height}; }

} // namespace

PlugView::PlugView(IPlugVST3& plugIn, VST3Adapter& ownerObject) : plug(plugIn), owner(ownerObject) {
  owner.addRef();
  hostSize = CurrentSize();
}

PlugView::~PlugView() {
  CloseWindow();
  closing.reset();
  owner.release();
}

tresult PlugView::queryInterface(const TUID interfaceId, void** object) {
  return AnswerFor<IPlugView>(this, interfaceId, object);
}

uint32 PlugView::addRef() { return references.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32 PlugView::release() {
  const uint32 left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0)
    delete this;
  return left;
}

tresult PlugView::EventHandler::queryInterface(const TUID interfaceId, void** object) {
  return AnswerFor<Linux::IEventHandler>(this, interfaceId, object);
}

tresult PlugView::TimerHandler::queryInterface(const TUID interfaceId, void** object) {
  return AnswerFor<Linux::ITimerHandler>(this, interfaceId, object);
}

tresult PlugView::isPlatformTypeSupported(FIDString type) { return IsX11Embedding(type) ? kResultTrue : kResultFalse; }

PixelSize PlugView::CurrentSize() const noexcept {
  if (window)
    return window->Size();
  const PluginConfig& config = plug.Config();
  return igraphics::ClosedEditorSize(plug, config.editorWidth, config.editorHeight);
}

tresult PlugView::attached(void* parent, FIDString type) {
  return Guarded([&]() -> tresult {
    if (!IsX11Embedding(type) || parent == nullptr)
      return kInvalidArgument;
    if (window || closing || frame == nullptr)
      return kResultFalse; // attached already, or no frame to lend a run loop
    void* found = nullptr;
    if (frame->queryInterface(AsTuid(Linux::IRunLoop::kIid), &found) != kResultOk || found == nullptr)
      return kResultFalse; // without the host's loop nothing would ever draw
    runLoop = static_cast<Linux::IRunLoop*>(found);
    std::string error;
    window = plug.OpenEditorWindow(static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(parent)), error);
    if (!window || runLoop->registerEventHandler(&eventHandler, window->ConnectionFd()) != kResultOk ||
        runLoop->registerTimer(&timerHandler, kFrameIntervalMs) != kResultOk) {
      CloseWindow();
      closing.reset();
      return kResultFalse;
    }
    requestedSize = hostSize;
    owner.ViewAttached(this);
    FollowSizeChange(); // the editor may have opened at another scale than its last

    return kResultOk;
  });
}

tresult PlugView::removed() {
  CloseWindow();
  if (callDepth == 0)
    closing.reset();
  return kResultOk;
}

void PlugView::CloseWindow() noexcept {
  owner.ViewRemoved(this);
  if (runLoop) {
    runLoop->unregisterTimer(&timerHandler);
    runLoop->unregisterEventHandler(&eventHandler);
    runLoop->release();
    runLoop = nullptr;
  }
  if (window)
    closing = std::move(window);
}

template <class Work>
void PlugView::WithWindow(Work&& work) noexcept {
  if (!window)
    return;
  // The host may have let go of the view already: then the run loop's references to our handlers are the
  // last ones, and closing the window below drops them. The view lives until its own call is done.
  const KeepAlive keepAlive(*this);
  ++callDepth;
  try {
    if (window->IsOpen())
      work(*window);
    if (window && !window->IsOpen())
      CloseWindow(); // the plug-in closed its editor, the host destroyed our window or the server went away
  } catch (...) {
    CloseWindow();
  }
  if (--callDepth == 0)
    closing.reset();
}

void PlugView::OnConnectionReadable() {
  WithWindow([this](IEditorWindow& open) {
    open.HandleEvents();
    FollowSizeChange();
  });
}

void PlugView::OnTimer() {
  WithWindow([this](IEditorWindow& open) {
    open.HandleEvents();
    open.Frame();
    FollowSizeChange();
  });
}

void PlugView::FollowSizeChange() {
  if (!window || frame == nullptr)
    return;
  const PixelSize size = window->Size();
  if (size == hostSize || size == requestedSize)
    return;
  requestedSize = size;
  ViewRect rect = ToViewRect(size);
  // The host answers by calling onSize, here or later; until then getSize keeps the size it knows.
  frame->resizeView(this, &rect);
}

tresult PlugView::getSize(ViewRect* size) {
  if (size == nullptr)
    return kInvalidArgument;
  if (!window)
    hostSize = CurrentSize(); // the host makes room for this before attaching
  *size = ToViewRect(hostSize);
  return kResultOk;
}

bool PlugView::EditorCanBe(std::int64_t width, std::int64_t height) const noexcept {
  const PixelSize current = CurrentSize();
  if ((width == current.width && height == current.height) ||
      (width == requestedSize.width && height == requestedSize.height))
    return true;
  // The plug-in's limits hold every size its scales give.
  const PluginConfig& config = plug.Config();
  const auto within = [](std::int64_t value, int least, int most) {
    return least > 0 && most >= least && value >= least && value <= most;
  };
  return within(width, config.minWidth, config.maxWidth) && within(height, config.minHeight, config.maxHeight);
}

tresult PlugView::onSize(ViewRect* newSize) {
  if (newSize == nullptr)
    return kInvalidArgument;
  // Rectangles near the limits of 32 bits would overflow the subtraction.
  const std::int64_t width = std::int64_t{newSize->right} - newSize->left;
  const std::int64_t height = std::int64_t{newSize->bottom} - newSize->top;
  if (!EditorCanBe(width, height))
    return kResultFalse; // no size the editor can take: getSize keeps what it knew
  // The window keeps the editor's size; the host's container is what changed.
  hostSize = PixelSize{static_cast<int>(width), static_cast<int>(height)};
  return kResultOk;
}

tresult PlugView::checkSizeConstraint(ViewRect* rect) {
  if (rect == nullptr)
    return kInvalidArgument;
  const PixelSize size = CurrentSize();
  const std::int64_t right = std::int64_t{rect->left} + size.width;
  const std::int64_t bottom = std::int64_t{rect->top} + size.height;
  if (right > std::numeric_limits<int32>::max() || bottom > std::numeric_limits<int32>::max())
    return kResultFalse; // no room for the editor's size at that corner
  rect->right = static_cast<int32>(right);
  rect->bottom = static_cast<int32>(bottom);
  return kResultTrue;
}

tresult PlugView::setFrame(IPlugFrame* newFrame) {
  frame = newFrame;
  return kResultOk;
}

} // namespace iplug::vst3
