/*
 * Creates and runs the editor's child window inside the host's window. The constructor checks that
 * the parent's visual takes Cairo's ARGB32 words unchanged and announces the embedding protocol,
 * and HandleEvent tracks mapping, destruction and the embedder's notice. Present copies Cairo
 * images into the window through a shared-memory image when the server offers one, else through
 * plain XImages laid over Cairo's buffer. A frame that arrives while the server still reads the
 * shared segment waits in mDeferred until a completion event lets SendDeferred send it. Cursors
 * are created on first use and freed with the window.
 */
#include "framework/graphics/x11/x11_child_window.h"

#include "framework/graphics/x11/x11_connection.h"
#include "framework/graphics/x11/x11_shared_image.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <cairo.h>

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace iplug::igraphics {
namespace {

// The embedding protocol's messages and flags.
constexpr long kEmbeddedNotify = 0;
constexpr long kEmbedProtocolVersion = 0;
constexpr long kEmbedFlagsNone = 0;

constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | LeaveWindowMask |
                            KeyPressMask | StructureNotifyMask | FocusChangeMask;

// Keeps each side in 1..32767: a requested 0 by 40000 becomes 1 by 32767.
int ClampSide(int pixels) noexcept { return std::clamp(pixels, 1, 32767); }

// Cairo's ARGB32 pixels are 32-bit words in the machine's byte order, red in bits 16-23: what a true-colour
// visual of depth 24 or 32 with these masks takes in a 32-bit image.
bool TakesCairoPixels(Display* display, const XWindowAttributes& parent) {
  const Visual* visual = parent.visual;
  // Only a true-colour visual with these exact masks matches Cairo's layout; any other is rejected
  // before a probe image is made.
  if (visual == nullptr || visual->c_class != TrueColor || (parent.depth != 24 && parent.depth != 32) ||
      visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF)
    return false;
  // A 1x1 image without data asks Xlib how many bits a pixel of this depth takes in a ZPixmap;
  // depth 24 can be stored in 24-bit pixels, which Cairo's 32-bit words would not match.
  XImage* probe =
      XCreateImage(display, parent.visual, static_cast<unsigned>(parent.depth), ZPixmap, 0, nullptr, 1, 1, 32, 0);
  const bool fits = probe != nullptr && probe->bits_per_pixel == 32;
  if (probe != nullptr)
    XDestroyImage(probe);
  return fits;
}

} // namespace

X11ChildWindow::X11ChildWindow(X11Connection& connection, unsigned long parent, int width, int height)
    : mConnection(connection), mWidth(ClampSide(width)), mHeight(ClampSide(height)) {
  Display* display = connection.Get();
  // Errors on this connection are counted while the scope lasts, so comparing the count after a
  // step tells whether that step failed.
  X11ErrorScope scope;
  const unsigned long errorsBefore = connection.Errors();
  XWindowAttributes parentAttributes{};
  // A parent of 0 or an unknown id fails here, through either the zero status or a counted error.
  if (parent == 0 || !XGetWindowAttributes(display, parent, &parentAttributes) || connection.Errors() != errorsBefore)
    throw std::runtime_error("the host's parent window does not exist");
  if (!TakesCairoPixels(display, parentAttributes))
    throw std::runtime_error("the host's window has a colour format the editor cannot draw in");
  // The child takes the parent's visual, depth and colormap, so its pixels are laid out as
  // TakesCairoPixels checked.
  mVisual = parentAttributes.visual;
  mDepth = parentAttributes.depth;

  XSetWindowAttributes attributes{};
  attributes.event_mask = kEventMask;
  attributes.background_pixmap = None; // no clearing between frames: no flicker
  attributes.border_pixel = 0;
  attributes.colormap = parentAttributes.colormap;
  mWindow = XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(mWidth), static_cast<unsigned>(mHeight), 0,
                          parentAttributes.depth, InputOutput, parentAttributes.visual,
                          CWEventMask | CWBackPixmap | CWBorderPixel | CWColormap, &attributes);
  // The info gives version 0 with no flags; without the mapped flag the window stays unmapped
  // until the embedder's notice or MapUnlessEmbedded.
  mEmbedAtom = XInternAtom(display, "_XEMBED", False);
  const Atom infoAtom = XInternAtom(display, "_XEMBED_INFO", False);
  const long info[2] = {kEmbedProtocolVersion, kEmbedFlagsNone};
  XChangeProperty(display, mWindow, infoAtom, infoAtom, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(info), 2);
  // XSync makes the server answer every request above, so an error from creating the window is
  // counted before the check below.
  XSync(display, False);
  if (connection.Lost() || connection.Errors() != errorsBefore) {
    // The half-made window is destroyed before throwing, because a constructor that throws gets no
    // destructor call.
    XDestroyWindow(display, mWindow);
    XSync(display, False);
    throw std::runtime_error("cannot create the editor window in the host's window");
  }
  mContext = XCreateGC(display, mWindow, 0, nullptr);
  // Asked once here; when the server offers no shared images, Present never tries to create one.
  mSharedRefused = !X11SharedImage::Offered(connection);
}

X11ChildWindow::~X11ChildWindow() {
  mShared.reset();
  X11ErrorScope scope;
  Display* display = mConnection.Get();
  // Frees Xlib's own record too; on a connection that is gone it sends nothing and waits for nothing.
  XFreeGC(display, static_cast<GC>(mContext));
  // On a lost connection only the local GC record is freed; the server drops the window and
  // cursors of a client that is gone.
  if (mConnection.Lost())
    return;
  // A window the host already destroyed is not destroyed again.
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
  // An unchanged size sends nothing and keeps a waiting frame.
  if (width == mWidth && height == mHeight)
    return;
  mWidth = width;
  mHeight = height;
  // A frame waiting for the server to read the last one was of an image of the old size, gone with it.
  mDeferred.Clear();
  mDeferredImage = nullptr;
  // The new size is recorded even for a destroyed window or a lost connection, so Present still
  // clips to it.
  if (mDestroyed || mConnection.Lost())
    return;
  X11ErrorScope scope;
  XResizeWindow(mConnection.Get(), mWindow, static_cast<unsigned>(width), static_cast<unsigned>(height));
}

void X11ChildWindow::Present(cairo_surface_t* image) {
  // A null surface or one that is not an image is ignored; otherwise the whole image is one area.
  if (image && cairo_surface_get_type(image) == CAIRO_SURFACE_TYPE_IMAGE)
    Present(image, {PixelRect{0, 0, cairo_image_surface_get_width(image), cairo_image_surface_get_height(image)}});
}

// Through shared memory where the server reads ours and the segment is free, else as plain images of the
// areas. Nothing waits for the server's answer, so a server that goes away cannot hold up the host's thread.
void X11ChildWindow::Present(cairo_surface_t* image, const std::vector<PixelRect>& areas) {
  // Nothing is drawn before the window is mapped or after it is gone.
  if (!image || !mMapped || mDestroyed || mConnection.Lost())
    return;
  if (cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(image) != CAIRO_FORMAT_ARGB32)
    return;
  // Makes Cairo finish pending drawing into the buffer before its bytes are read.
  cairo_surface_flush(image);
  const int imageWidth = cairo_image_surface_get_width(image);
  const int imageHeight = cairo_image_surface_get_height(image);
  // Image and window can differ in size around a resize, and only their overlap is sent: an
  // 800x600 image in a 640x480 window sends at most 640x480.
  const PixelRect shown{0, 0, std::min(imageWidth, mWidth), std::min(imageHeight, mHeight)};
  if (shown.IsEmpty() || areas.empty())
    return;
  X11ErrorScope scope;
  Display* display = mConnection.Get();
  const auto* pixels = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  // A shared segment holds a whole image of one size; an image of another size drops it, and a new
  // one is made below.
  if (mShared && (mShared->Width() != imageWidth || mShared->Height() != imageHeight))
    mShared.reset();
  if (!mShared && !mSharedRefused) {
    mShared = X11SharedImage::Create(mConnection, mVisual, mDepth, imageWidth, imageHeight);
    // A failed creation counts as a refusal too, so it is not tried again every frame.
    mSharedRefused = !mShared;
  }
  std::vector<PixelRect> clipped;
  clipped.reserve(areas.size());
  for (const PixelRect& area : areas)
    if (PixelRect rect = area.Clipped(shown); !rect.IsEmpty())
      clipped.push_back(rect);
  if (mShared)
    mShared->TakeCompletions();
  // At most one frame waits: when one already does, this one goes now instead of joining it.
  if (mShared && mShared->Busy() && mDeferred.IsEmpty()) {
    // The server still reads the last frame: this one follows as soon as it is done, unless another frame
    // comes first (then both go as plain images, so that a late answer never holds the picture back).
    for (const PixelRect& rect : clipped)
      mDeferred.Add(rect);
    mDeferredImage = image;
    return;
  }
  // A waiting frame's areas go along with this one only when both are of the same surface;
  // otherwise they are dropped.
  if (mDeferredImage == image)
    for (const PixelRect& rect : mDeferred.Rects())
      clipped.push_back(rect);
  mDeferred.Clear();
  mDeferredImage = nullptr;
  // Still busy here means a frame was already waiting, so this one goes as plain images.
  if (mShared && !mShared->Busy()) {
    mShared->Put(mWindow, mContext, pixels, stride, clipped);
    XFlush(display);
    return;
  }
  // The XImage uses Cairo's buffer in place, with Cairo's stride as its bytes per line.
  XImage* frame = XCreateImage(display, static_cast<Visual*>(mVisual), static_cast<unsigned>(mDepth), ZPixmap, 0,
                               reinterpret_cast<char*>(const_cast<unsigned char*>(pixels)),
                               static_cast<unsigned>(imageWidth), static_cast<unsigned>(imageHeight), 32, stride);
  if (frame == nullptr)
    return;
  frame->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst; // Xlib swaps if need be
  for (const PixelRect& rect : clipped)
    XPutImage(display, mWindow, static_cast<GC>(mContext), frame, rect.x, rect.y, rect.x, rect.y,
              static_cast<unsigned>(rect.w), static_cast<unsigned>(rect.h));
  // Clearing the pointer first keeps XDestroyImage from freeing Cairo's buffer along with the
  // XImage.
  frame->data = nullptr; // Cairo's
  XDestroyImage(frame);
  XFlush(display);
}

void X11ChildWindow::SendDeferred() {
  // Nothing to do without both a waiting frame and a shared image.
  if (!mDeferredImage || !mShared || mDestroyed || mConnection.Lost())
    return;
  X11ErrorScope scope;
  mShared->TakeCompletions();
  // Still being read: the next completion event, through HandleEvent, calls this again.
  if (mShared->Busy())
    return;
  cairo_surface_t* image = mDeferredImage;
  // The areas are copied and the waiting state cleared before Present, which would otherwise add
  // the same areas again or defer the frame a second time.
  const std::vector<PixelRect> areas = mDeferred.Rects();
  mDeferred.Clear();
  mDeferredImage = nullptr;
  Present(image, areas);
}

bool X11ChildWindow::HandleEvent(const XEvent& event) {
  // The shared image's own events come first; one of them may free the segment for a waiting
  // frame.
  if (mShared && mShared->HandleEvent(event)) {
    SendDeferred();
    return true;
  }
  switch (event.type) {
  case ClientMessage:
    if (event.xclient.message_type != mEmbedAtom || event.xclient.format != 32)
      return false;
    // Only the embedder's notice maps the window; other embedding messages are taken and ignored.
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
    // Only this window's own destruction marks it gone.
    if (event.xdestroywindow.window == mWindow)
      mDestroyed = true;
    return true;
  default:
    return false;
  }
}

void X11ChildWindow::MapUnlessEmbedded() {
  // A map is requested at most once, whether the embedder's notice or the owner comes first.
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
  // RevertToParent hands the focus back to the host's window if this one becomes unviewable.
  XSetInputFocus(mConnection.Get(), mWindow, RevertToParent, CurrentTime);
  XFlush(mConnection.Get());
}

unsigned long X11ChildWindow::CursorFor(MouseCursor cursor) {
  Display* display = mConnection.Get();
  switch (cursor) {
  case MouseCursor::IBeam:
    // Each font cursor is created on first use and kept until the destructor frees it.
    return mIBeamCursor ? mIBeamCursor : (mIBeamCursor = XCreateFontCursor(display, XC_xterm));
  case MouseCursor::Hand:
    return mHandCursor ? mHandCursor : (mHandCursor = XCreateFontCursor(display, XC_hand2));
  case MouseCursor::Arrow:
    break;
  }
  // The arrow, and any shape without a case of its own, uses the left pointer.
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
      // A 1x1 bitmap of zero used as both shape and mask gives an invisible cursor, created once.
      const char noBits[1] = {0};
      const Pixmap blank = XCreateBitmapFromData(display, mWindow, noBits, 1, 1);
      XColor black{};
      mBlankCursor = XCreatePixmapCursor(display, blank, blank, &black, &black, 0, 0);
      XFreePixmap(display, blank);
    }
    cursor = mBlankCursor;
  }
  XDefineCursor(display, mWindow, cursor);
  XFlush(display);
}

void X11ChildWindow::SetCursor(MouseCursor cursor) {
  // An unchanged shape sends nothing to the server.
  if (cursor == mCursor)
    return;
  mCursor = cursor;
  ApplyCursor();
}

void X11ChildWindow::ShowCursor(bool show) {
  // An unchanged visibility sends nothing to the server.
  if (show == mCursorShown)
    return;
  mCursorShown = show;
  ApplyCursor();
}

} // namespace iplug::igraphics
