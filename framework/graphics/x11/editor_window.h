#pragma once

#include "framework/graphics/core/pixel_region.h"
#include "framework/graphics/x11/xdg_url_opener.h"
#include "framework/plug/editor_window_port.h"

#include <memory>
#include <string>
#include <vector>

typedef union _XEvent XEvent;

namespace iplug::igraphics {

class IGEditorDelegate;
class IGraphics;
class WindowInput;
class WindowOverlays;
class X11ChildWindow;
class X11Connection;
class X11EventTranslator;

// A plug-in's open editor in an X11 window of its own inside the host's window. It owns its connection to
// the server and its window; the delegate's graphics draws into an image that the window shows at every
// frame; X events become the graphics' input; popup menus and the text field are drawn by our own layer;
// addresses open with xdg-open. Nothing runs by itself: the owner (the host's run loop or idle calls)
// calls HandleEvents when the connection is readable and Frame about 60 times a second. No thread.
//
// The plug-in may close the editor under the window (CloseEditor); the window then shows nothing and
// IsOpen turns false, as it does when the host destroys the parent or the server goes away. The owner then
// stops calling and deletes it. The owner must not delete it from inside its own calls (a host callback
// made meanwhile may come back to the owner). UI thread.
class EditorWindow final : public IEditorWindow {
public:
  // Opens the delegate's editor inside `parentWindow`. Null, with nothing left open and `error` saying
  // why, when it cannot: no X server, no such parent, an editor already open elsewhere, a plug-in without
  // an editor or one whose opening failed.
  static std::unique_ptr<EditorWindow> Open(IGEditorDelegate& delegate, unsigned long parentWindow, std::string& error);
  // Where an editor opens, in device pixels: the size and scale of its last close, else the given size in
  // points at scale 1.
  static PixelSize ClosedSize(const IGEditorDelegate& delegate, int width, int height);

  // Closes the editor (if the plug-in has not) and the window.
  ~EditorWindow() override;
  EditorWindow(const EditorWindow&) = delete;
  EditorWindow& operator=(const EditorWindow&) = delete;

  int ConnectionFd() const noexcept override;
  unsigned long WindowId() const noexcept;
  bool IsOpen() const noexcept override;
  IGraphics* Graphics() const noexcept { return mGraphics; }
  // Device pixels. It changes when the editor changes its scale; the owner then asks the host to follow.
  PixelSize Size() const noexcept override { return mSize; }

  // Reads and handles every event waiting on the connection.
  void HandleEvents() override;
  // One frame of the graphics, shown when it drew.
  void Frame() override;
  // The window's input as X events reach it (for tests that drive it without a pointer).
  WindowInput& Input() noexcept;

  // Called by the graphics' target and hooks.
  void TargetResized(int pixelWidth, int pixelHeight);
  // The whole picture, or the areas a frame painted (device pixels).
  void Present();
  void Present(const std::vector<PixelRect>& areas);
  void GraphicsClosing() noexcept;

private:
  EditorWindow(IGEditorDelegate& delegate, std::unique_ptr<X11Connection> connection);
  void Attach(IGraphics& graphics);
  void Dispatch(const XEvent& event);
  void FollowTextEntryFocus();

  IGEditorDelegate& mDelegate;
  std::unique_ptr<X11Connection> mConnection;
  std::unique_ptr<X11ChildWindow> mWindow;
  std::unique_ptr<WindowOverlays> mOverlays;
  std::unique_ptr<X11EventTranslator> mTranslator;
  XdgUrlOpener mUrls;
  unsigned long mLastResponse = 0; // the sequence number of the last reply or event when events were last read
  IGraphics* mGraphics = nullptr;
  PixelSize mSize;
  bool mFocusTaken = false;
};

} // namespace iplug::igraphics
