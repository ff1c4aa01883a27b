/*
 * Creates and drives an editor window inside the host's window on our own X connection, following
 * the XEmbed protocol. The constructor makes a child window with the parent's visual, depth and
 * colormap, publishes _XEMBED_INFO and binds a Cairo surface to it. HandleEvent tracks embedding
 * messages and map, unmap and destroy notices. Present paints a finished image only while the
 * window is mapped. Server calls run inside an X11ErrorScope. Cursors are made on first use and
 * kept until destruction.
 */
#include "framework/graphics/x11_child_window.h"

#include "framework/graphics/x11_connection.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <algorithm>
#include <stdexcept>

namespace iplug::igraphics {
namespace {

// The embedding protocol's messages and flags.
constexpr long kEmbeddedNotify = 0;
// Version 0 with no flags leaves XEMBED_MAPPED clear. The window maps itself when the embedded
// notify arrives.
constexpr long kEmbedProtocolVersion = 0;
constexpr long kEmbedFlagsNone = 0;

// StructureNotifyMask brings the map, unmap and destroy notices that HandleEvent tracks. The other
// masks bring input, exposure and focus changes.
constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | LeaveWindowMask |
                            KeyPressMask | StructureNotifyMask | FocusChangeMask;

// Sides are kept between 1 and 32767. For example, 0 becomes 1 and 40000 becomes 32767.
int ClampSide(int pixels) noexcept { return std::clamp(pixels, 1, 32767); }

} // namespace

X11ChildWindow::X11ChildWindow(X11Connection& connection, unsigned long parent, int width, int height)
    : mConnection(connection), mWidth(ClampSide(width)), mHeight(ClampSide(height)) {
  Display* display = connection.Get();
  X11ErrorScope scope;
  // Errors are counted from here. A stale parent id shows up either as XGetWindowAttributes
  // returning zero or as a counted error.
  const unsigned long errorsBefore = connection.Errors();
  XWindowAttributes parentAttributes{};
  if (parent == 0 || !XGetWindowAttributes(display, parent, &parentAttributes) || connection.Errors() != errorsBefore)
    throw std::runtime_error("the host's parent window does not exist");
  // The Cairo surface needs the same visual as the window.
  mVisual = parentAttributes.visual;

  XSetWindowAttributes attributes{};
  attributes.event_mask = kEventMask;
  attributes.background_pixmap = None; // no clearing between frames: no flicker
  attributes.border_pixel = 0;
  attributes.colormap = parentAttributes.colormap;
  mWindow = XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(mWidth), static_cast<unsigned>(mHeight), 0,
                          parentAttributes.depth, InputOutput, parentAttributes.visual,
                          CWEventMask | CWBackPixmap | CWBorderPixel | CWColormap, &attributes);
  // With False, XInternAtom creates an atom that does not exist yet. mEmbedAtom identifies XEmbed
  // client messages in HandleEvent.
  mEmbedAtom = XInternAtom(display, "_XEMBED", False);
  const Atom infoAtom = XInternAtom(display, "_XEMBED_INFO", False);
  const long info[2] = {kEmbedProtocolVersion, kEmbedFlagsNone};
  // Xlib takes format-32 property data as C longs, hence the two-element long array.
  XChangeProperty(display, mWindow, infoAtom, infoAtom, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(info), 2);
  // XSync waits until the server has handled every request above, so any error is counted before
  // the check.
  XSync(display, False);
  if (connection.Lost() || connection.Errors() != errorsBefore) {
    // The window is removed before throwing, so no child is left behind in the host's window.
    XDestroyWindow(display, mWindow);
    XSync(display, False);
    throw std::runtime_error("cannot create the editor window in the host's window");
  }
  mSurface = cairo_xlib_surface_create(display, mWindow, static_cast<Visual*>(mVisual), mWidth, mHeight);
}

X11ChildWindow::~X11ChildWindow() {
  X11ErrorScope scope;
  // Cairo flushes to the server when its surface goes, and waits forever on a connection that is gone: then
  // its small object is left behind rather than the host hanging.
  if (mConnection.Lost())
    return;
  // The surface goes before the window it draws into.
  cairo_surface_destroy(mSurface);
  Display* display = mConnection.Get();
  // A window the server already reported destroyed is not destroyed again.
  if (!mDestroyed)
    XDestroyWindow(display, mWindow);
  for (unsigned long cursor : {mArrowCursor, mIBeamCursor, mHandCursor, mBlankCursor})
    if (cursor)
      XFreeCursor(display, cursor);
  XFlush(display);
}

void X11ChildWindow::Resize(int width, int height) {
  width = ClampSide(width);
  height = ClampSide(height);
  // Clamping comes first, so a request that clamps to the current size is a no-op. For example,
  // 0x0 does nothing when the window is already 1x1.
  if (width == mWidth && height == mHeight)
    return;
  mWidth = width;
  mHeight = height;
  if (mDestroyed || mConnection.Lost())
    return;
  X11ErrorScope scope;
  XResizeWindow(mConnection.Get(), mWindow, static_cast<unsigned>(width), static_cast<unsigned>(height));
  // The Xlib surface is not told when its window changes size, so it is given the new size here.
  cairo_xlib_surface_set_size(mSurface, width, height);
}

void X11ChildWindow::Present(cairo_surface_t* image) {
  if (!image || !mMapped || mDestroyed || mConnection.Lost())
    return;
  X11ErrorScope scope;
  cairo_t* context = cairo_create(mSurface);
  // SOURCE replaces the window's pixels instead of blending over them. This matters because the
  // window background is never cleared.
  cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(context, image, 0, 0);
  cairo_paint(context);
  cairo_destroy(context);
  // The surface flush pushes Cairo's pending drawing into Xlib, and XFlush sends it without
  // waiting for the server.
  cairo_surface_flush(mSurface);
  XFlush(mConnection.Get());
}

bool X11ChildWindow::HandleEvent(const XEvent& event) {
  switch (event.type) {
  case ClientMessage:
    if (event.xclient.message_type != mEmbedAtom || event.xclient.format != 32)
      return false;
    // data.l[1] holds the XEmbed message code. Other XEmbed messages are consumed but ignored.
    if (event.xclient.data.l[1] == kEmbeddedNotify)
      MapUnlessEmbedded();
    return true;
  case MapNotify:
    mMapped = true;
    return true;
  case UnmapNotify:
    mMapped = false;
    return true;
  case DestroyNotify:
    // Only a destroy notice for our own window sets mDestroyed.
    if (event.xdestroywindow.window == mWindow)
      mDestroyed = true;
    return true;
  default:
    return false;
  }
}

void X11ChildWindow::MapUnlessEmbedded() {
  // Maps at most once: mMapRequested is never reset, so any later embedded notify does nothing.
  if (mMapRequested || mDestroyed || mConnection.Lost())
    return;
  mMapRequested = true;
  X11ErrorScope scope;
  XMapWindow(mConnection.Get(), mWindow);
  XFlush(mConnection.Get());
}

void X11ChildWindow::TakeFocus() {
  if (!mMapped || mDestroyed || mConnection.Lost())
    return;
  X11ErrorScope scope;
  // RevertToParent hands focus back to the parent if our window stops being viewable. CurrentTime
  // means no event timestamp is needed.
  XSetInputFocus(mConnection.Get(), mWindow, RevertToParent, CurrentTime);
  XFlush(mConnection.Get());
}

unsigned long X11ChildWindow::CursorFor(MouseCursor cursor) {
  Display* display = mConnection.Get();
  switch (cursor) {
  case MouseCursor::IBeam:
    // Each shape is made on its first request and then kept. A value of 0 means it has not been
    // made yet.
    return mIBeamCursor ? mIBeamCursor : (mIBeamCursor = XCreateFontCursor(display, XC_xterm));
  case MouseCursor::Hand:
    return mHandCursor ? mHandCursor : (mHandCursor = XCreateFontCursor(display, XC_hand2));
  case MouseCursor::Arrow:
    break;
  }
  // Arrow, and any value the switch does not name, gets the left pointer.
  return mArrowCursor ? mArrowCursor : (mArrowCursor = XCreateFontCursor(display, XC_left_ptr));
}

void X11ChildWindow::ApplyCursor() {
  if (mDestroyed || mConnection.Lost())
    return;
  X11ErrorScope scope;
  Display* display = mConnection.Get();
  unsigned long cursor = 0;
  if (mCursorShown) {
    cursor = CursorFor(mCursor);
  } else {
    if (!mBlankCursor) {
      // A 1x1 bitmap whose only bit is clear serves as both source and mask, so the cursor shows
      // nothing. Its colours never appear.
      const char noBits[1] = {0};
      const Pixmap blank = XCreateBitmapFromData(display, mWindow, noBits, 1, 1);
      XColor black{};
      mBlankCursor = XCreatePixmapCursor(display, blank, blank, &black, &black, 0, 0);
      // The cursor keeps what it needs, so the pixmap is freed at once.
      XFreePixmap(display, blank);
    }
    cursor = mBlankCursor;
  }
  XDefineCursor(display, mWindow, cursor);
  XFlush(display);
}

void X11ChildWindow::SetCursor(MouseCursor cursor) {
  // Setting the current shape again sends nothing to the server. ShowCursor works the same way.
  if (cursor == mCursor)
    return;
  mCursor = cursor;
  ApplyCursor();
}

void X11ChildWindow::ShowCursor(bool show) {
  if (show == mCursorShown)
    return;
  mCursorShown = show;
  ApplyCursor();
}

} // namespace iplug::igraphics
