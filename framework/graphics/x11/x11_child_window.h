#pragma once

#include "framework/graphics/core/pixel_region.h"
#include "framework/graphics/core/platform_services.h"

#include <memory>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;
typedef union _XEvent XEvent;

namespace iplug::igraphics {

class X11Connection;
class X11SharedImage;

// The editor's X11 window inside the host's window, as embedding hosts expect it: created directly in the
// parent, announcing the embedding protocol (version 0, not mapped), mapped when the host says it embedded
// it or, failing that, by MapUnlessEmbedded. It shows images that are drawn elsewhere, and the pointer
// shapes. All calls on the UI thread, each inside its own error scope. The connection must outlive it. The
// parent's visual must take Cairo's pixels as they are (true colour, depth 24 or 32, 8 bits a channel).
class X11ChildWindow final : public CursorDisplay {
public:
  // Throws std::runtime_error when `parent` is no window of the connection's server.
  X11ChildWindow(X11Connection& connection, unsigned long parent, int width, int height);
  ~X11ChildWindow() override;
  X11ChildWindow(const X11ChildWindow&) = delete;
  X11ChildWindow& operator=(const X11ChildWindow&) = delete;

  unsigned long Id() const noexcept { return mWindow; }
  int Width() const noexcept { return mWidth; }
  int Height() const noexcept { return mHeight; }
  bool Mapped() const noexcept { return mMapped; }
  // False once the host destroyed the window along with its own.
  bool Exists() const noexcept { return !mDestroyed; }

  void Resize(int width, int height);
  // Paints the image (of the window's size, device pixels) into the window: all of it, or only `areas`.
  void Present(cairo_surface_t* image);
  void Present(cairo_surface_t* image, const std::vector<PixelRect>& areas);
  // Sends a frame that waited for the server to read the last one, once it has.
  void SendDeferred();
  // Handles the window's own events (embedding, mapping, destruction); true when the event was one of them.
  bool HandleEvent(const XEvent& event);
  void MapUnlessEmbedded();
  // Keyboard input to this window, for a text field.
  void TakeFocus();

  // CursorDisplay
  void SetCursor(MouseCursor cursor) override;
  void ShowCursor(bool show) override;

private:
  unsigned long CursorFor(MouseCursor cursor);
  void ApplyCursor();

  X11Connection& mConnection;
  unsigned long mWindow = 0;
  void* mVisual = nullptr; // the parent's Visual
  int mDepth = 0;
  void* mContext = nullptr; // the GC that puts images
  unsigned long mEmbedAtom = 0;
  int mWidth = 0;
  int mHeight = 0;
  bool mMapped = false;
  bool mMapRequested = false;
  bool mDestroyed = false;
  std::unique_ptr<X11SharedImage> mShared; // null: plain images
  bool mSharedRefused = false;             // the server offers none: asked once
  PixelRegion mDeferred;                   // of a frame that waits for the server to read the last one
  cairo_surface_t* mDeferredImage = nullptr;
  MouseCursor mCursor = MouseCursor::Arrow;
  bool mCursorShown = true;
  unsigned long mArrowCursor = 0;
  unsigned long mIBeamCursor = 0;
  unsigned long mHandCursor = 0;
  unsigned long mBlankCursor = 0;
};

} // namespace iplug::igraphics
