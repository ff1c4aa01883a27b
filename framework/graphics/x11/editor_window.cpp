#include "framework/graphics/x11/editor_window.h"

#include "framework/graphics/graphics_hooks.h"
#include "framework/graphics/igraphics.h"
#include "framework/graphics/x11/window_overlays.h"
#include "framework/graphics/x11/window_target.h"
#include "framework/graphics/x11/x11_child_window.h"
#include "framework/graphics/x11/x11_connection.h"
#include "framework/graphics/x11/x11_event_translator.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cmath>
#include <exception>

namespace iplug::igraphics {
namespace {

// The graphics goes; a window showing it hears of it first, while its services still exist.
void DestroyGraphicsInWindow(IGraphics* graphics) noexcept {
  if (!graphics)
    return;
  if (auto* target = dynamic_cast<WindowTarget*>(&graphics->GetTarget()))
    target->Owner().GraphicsClosing();
  delete graphics;
}

GraphicsHooks WindowHooks() noexcept {
  GraphicsHooks hooks = MakeGraphicsHooks();
  hooks.destroy = &DestroyGraphicsInWindow;
  return hooks;
}

unsigned long LookupKeysym(const XEvent& event) {
  XKeyEvent key = event.xkey;
  char text[16];
  KeySym keysym = NoSymbol;
  XLookupString(&key, text, sizeof(text), &keysym, nullptr);
  return keysym;
}

} // namespace

std::unique_ptr<EditorWindow> EditorWindow::Open(IGEditorDelegate& delegate, unsigned long parentWindow,
                                                 std::string& error) {
  if (delegate.Graphics()) {
    error = "the editor is already open";
    return nullptr;
  }
  std::unique_ptr<X11Connection> connection = X11Connection::Open();
  if (!connection) {
    error = "cannot connect to the X server";
    return nullptr;
  }
  std::unique_ptr<EditorWindow> window(new EditorWindow(delegate, std::move(connection)));
  try {
    // The window first: a parent that does not exist opens no editor.
    window->mWindow = std::make_unique<X11ChildWindow>(*window->mConnection, parentWindow, 1, 1);
    IGraphics* graphics = delegate.OpenEditor(WindowHooks());
    if (!graphics) {
      error = "the plug-in has no editor";
      return nullptr;
    }
    window->Attach(*graphics);
  } catch (const std::exception& failure) {
    error = failure.what();
    return nullptr; // the destructor closes whatever opened
  } catch (...) {
    error = "the editor failed to open";
    return nullptr;
  }
  return window;
}

PixelSize EditorWindow::ClosedSize(const IGEditorDelegate& delegate, int width, int height) {
  return ClosedEditorSize(delegate, width, height);
}

EditorWindow::EditorWindow(IGEditorDelegate& delegate, std::unique_ptr<X11Connection> connection)
    : mDelegate(delegate), mConnection(std::move(connection)) {}

void EditorWindow::Attach(IGraphics& graphics) {
  mGraphics = &graphics;
  // Sizing the new target sizes the window (TargetResized); the host asked for that size already.
  graphics.SetTarget(std::make_unique<WindowTarget>(*this));
  mOverlays = std::make_unique<WindowOverlays>(graphics);
  mTranslator = std::make_unique<X11EventTranslator>(*mOverlays, &LookupKeysym);
  PlatformServices services;
  services.menus = &mOverlays->Menu();
  services.textEntry = &mOverlays->TextEntry();
  services.cursor = mWindow.get();
  services.urls = &mUrls;
  services.overlay = mOverlays.get();
  graphics.SetPlatformServices(services);
}

EditorWindow::~EditorWindow() {
  if (mGraphics)
    mDelegate.CloseEditor(); // through the hooks: GraphicsClosing, then the graphics goes
  mTranslator.reset();
  mOverlays.reset();
  mWindow.reset();
  mConnection.reset();
}

void EditorWindow::GraphicsClosing() noexcept {
  mGraphics = nullptr;
  mFocusTaken = false;
  // Nothing to show any more: the window goes at once; the connection stays for the owner to let go.
  mWindow.reset();
}

int EditorWindow::ConnectionFd() const noexcept { return mConnection ? mConnection->Fd() : -1; }

unsigned long EditorWindow::WindowId() const noexcept { return mWindow ? mWindow->Id() : 0; }

bool EditorWindow::IsOpen() const noexcept {
  return mGraphics && mWindow && mWindow->Exists() && mConnection && !mConnection->Lost();
}

WindowInput& EditorWindow::Input() noexcept { return *mOverlays; }

void EditorWindow::TargetResized(int pixelWidth, int pixelHeight) {
  const PixelSize size{pixelWidth, pixelHeight};
  if (size == mSize)
    return;
  mSize = size;
  if (mWindow)
    mWindow->Resize(pixelWidth, pixelHeight);
}

void EditorWindow::Present() {
  if (!mGraphics || !mWindow)
    return;
  if (const auto* target = dynamic_cast<const WindowTarget*>(&mGraphics->GetTarget()))
    mWindow->Present(target->Image().Surface());
}

void EditorWindow::Present(const std::vector<PixelRect>& areas) {
  if (!mGraphics || !mWindow)
    return;
  if (const auto* target = dynamic_cast<const WindowTarget*>(&mGraphics->GetTarget()))
    mWindow->Present(target->Image().Surface(), areas);
}

void EditorWindow::HandleEvents() {
  if (!mConnection || mConnection->Lost())
    return;
  X11ErrorScope scope;
  Display* display = mConnection->Get();
  // Every event is read, also after the editor closed: a connection left readable keeps the host's loop
  // calling. Hosts call every frame, and an empty read costs system calls each time: the connection is read
  // when the server sent something, when Xlib holds events, or when it took in anything since the last read
  // (waiting for a reply it may have read events past it, which then no longer make the connection readable).
  if (XEventsQueued(display, QueuedAlready) > 0 || LastKnownRequestProcessed(display) != mLastResponse ||
      mConnection->HasInput()) {
    int queued = XEventsQueued(display, QueuedAfterReading);
    while (!mConnection->Lost() && queued > 0) {
      XEvent event;
      XNextEvent(display, &event);
      Dispatch(event);
      queued = mConnection->Lost() ? 0 : XEventsQueued(display, QueuedAfterReading);
    }
    if (!mConnection->Lost()) {
      XFlush(display); // what handling them asked of the server
      mLastResponse = LastKnownRequestProcessed(display);
    }
  }
  FollowTextEntryFocus();
}

void EditorWindow::Dispatch(const XEvent& event) {
  if (!mWindow || event.xany.window != mWindow->Id())
    return;
  if (mWindow->HandleEvent(event)) {
    if (event.type == MapNotify)
      Present();
    return;
  }
  if (event.type == Expose) {
    if (event.xexpose.count == 0)
      Present();
    return;
  }
  if (mGraphics && mWindow->Mapped())
    mTranslator->Translate(event);
}

void EditorWindow::Frame() {
  if (!IsOpen())
    return;
  X11ErrorScope scope;
  // Hosts that send no embedding message still get a visible window.
  mWindow->MapUnlessEmbedded();
  mWindow->SendDeferred();
  mGraphics->Frame();
  FollowTextEntryFocus();
}

void EditorWindow::FollowTextEntryFocus() {
  if (!mGraphics || !mWindow || !mOverlays)
    return;
  const bool entryOpen = mOverlays->TextEntry().IsOpen();
  if (entryOpen && !mFocusTaken)
    mWindow->TakeFocus();
  mFocusTaken = entryOpen && mWindow->Mapped();
}

} // namespace iplug::igraphics
