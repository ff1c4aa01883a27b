/*
 * Opens its own X connection and a top-level window that becomes the parent of a plug-in's editor.
 * A process-wide record, set by the I/O error handler and read by Lost, makes each method after a
 * lost server skip Xlib or report failure instead of calling into a dead connection. HandleEvents
 * reads events only when something may have arrived, and watches for the window manager's close
 * message. Click and EmbedNotify send synthetic events to the editor's child window.
 * WriteScreenshot reads the child's pixels back, converts them through its visual's masks into a
 * cairo image and streams it as PNG into a ReplacingFile. The record holds one display: the
 * constructor overwrites it and the destructor resets it.
 */
#include "tools/host/cli/x11_host_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tools/host/cli/replacing_file.h"
#include "tools/host/loader/host_error.h"

namespace orvane::host {
namespace {

// The program's one window connection, and whether the server went away under it. Xlib's handler for a
// lost connection is process-wide; ours returns, so that the program ends through its own path.
struct LostConnections {
  // Compared in the handler, so that a failure on some other connection does not mark this one
  // lost.
  Display* display = nullptr;
  bool lost = false;
};

// A function-local static, built on first use.
LostConnections& Connections() {
  static LostConnections connections;
  return connections;
}

// Returning lets Xlib go on to the exit handler, which is replaced below.
int OnLostConnection(Display* display) {
  if (display == Connections().display)
    Connections().lost = true;
  return 0;
}

// Xlib calls this after the I/O error handler instead of its default, which ends the process.
// Doing nothing keeps the program running.
void KeepRunning(Display*, void*) {}

// X window sizes are unsigned 16-bit and must not be zero, so 0 and -5 become 1 and 40000 becomes
// 32767.
int Clamp(int pixels) { return std::clamp(pixels, 1, 32767); }

// The 8-bit value of one colour channel of an X pixel.
std::uint32_t Channel(unsigned long pixel, unsigned long mask) {
  // A zero mask would make the shift loop below run forever and the division divide by zero.
  if (mask == 0)
    return 0;
  int shift = 0;
  // Finds the mask's lowest set bit. For mask 0xF800, shift is 11 and maximum is 31, so a channel
  // value of 16 scales to 16 * 255 / 31 = 131. For mask 0xFF0000, the value passes unchanged.
  while (((mask >> shift) & 1ul) == 0)
    ++shift;
  const unsigned long maximum = mask >> shift;
  return static_cast<std::uint32_t>(((pixel & mask) >> shift) * 255ul / maximum);
}

} // namespace

X11HostWindow::X11HostWindow(const std::string& title, int width, int height) {
  // Set before the connection opens, so that it covers the whole connection.
  XSetIOErrorHandler(OnLostConnection);
  display = XOpenDisplay(nullptr);
  if (!display)
    throw HostError("cannot connect to the X server (is DISPLAY set?)");
  // The new connection replaces the record, with lost cleared.
  Connections() = LostConnections{display, false};
  XSetIOErrorExitHandler(display, KeepRunning, nullptr);
  // Both the border and the background are the screen's black pixel.
  window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(Clamp(width)),
                               static_cast<unsigned>(Clamp(height)), 0, BlackPixel(display, DefaultScreen(display)),
                               BlackPixel(display, DefaultScreen(display)));
  XStoreName(display, window, title.c_str());
  // ClientMessage events, such as the close request, arrive without being selected.
  XSelectInput(display, window, StructureNotifyMask);
  deleteAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
  Atom protocols[] = {static_cast<Atom>(deleteAtom)};
  // With WM_DELETE_WINDOW listed, the close button sends a ClientMessage instead of cutting the
  // connection.
  XSetWMProtocols(display, window, protocols, 1);
}

X11HostWindow::~X11HostWindow() {
  // No destroy request goes to a server that is gone. XCloseDisplay still runs to free Xlib's side
  // of the connection.
  if (!Lost())
    XDestroyWindow(display, window);
  XCloseDisplay(display);
  // Resets the record so that a later window starts from a clear state.
  Connections() = LostConnections{};
}

// The socket of the connection, for the caller to poll for readability.
int X11HostWindow::Fd() const noexcept { return ConnectionNumber(display); }

bool X11HostWindow::Lost() const noexcept { return Connections().lost; }

bool X11HostWindow::Reachable() {
  // If the server is gone, the round trip runs the I/O error handler, which sets lost before the
  // return.
  if (!Lost())
    XSync(display, False);
  return !Lost();
}

void X11HostWindow::Show() {
  if (Lost())
    return;
  XMapWindow(display, window);
  // Waits until the server has processed the map request.
  XSync(display, False);
}

void X11HostWindow::Resize(int width, int height) {
  if (Lost())
    return;
  XResizeWindow(display, window, static_cast<unsigned>(Clamp(width)), static_cast<unsigned>(Clamp(height)));
  // Sends the request without waiting for the server.
  XFlush(display);
}

bool X11HostWindow::HandleEvents(bool readable) {
  // An empty read every frame would cost system calls each time: read when the server sent something, when
  // Xlib holds events, or when it took in anything since the last read (waiting for a reply it may have read
  // events past it, which then no longer make the connection readable).
  if (Lost() || closed)
    return false;
  if (!readable && XEventsQueued(display, QueuedAlready) == 0 && LastKnownRequestProcessed(display) == lastResponse)
    return true;
  // Rechecked on every event, so reading stops at the close message or at a lost connection.
  while (!Lost() && !closed && XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == ClientMessage && static_cast<unsigned long>(event.xclient.data.l[0]) == deleteAtom)
      closed = true;
  }
  if (!Lost())
    lastResponse = LastKnownRequestProcessed(display);
  return !Lost() && !closed;
}

unsigned long X11HostWindow::EditorWindow() const {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // A lost connection, a failed query or a window with no children gives 0.
  if (Lost() || !XQueryTree(display, window, &root, &parent, &children, &count))
    return 0;
  // The first child in the returned list, which is the bottom-most in stacking order.
  const unsigned long first = count > 0 ? children[0] : 0;
  if (children)
    XFree(children);
  return first;
}

void SendEmbeddedNotify(Display* display, unsigned long child, unsigned long embedder) {
  // Zero-initialized, so data.l[2] and data.l[4] stay 0.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = child;
  event.xclient.message_type = XInternAtom(display, "_XEMBED", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = 0; // embedded
  event.xclient.data.l[3] = static_cast<long>(embedder);
  // With no event mask, the event goes to the client that created the child.
  XSendEvent(display, child, False, NoEventMask, &event);
  XFlush(display);
}

void X11HostWindow::EmbedNotify(unsigned long editor) const {
  if (!Lost() && editor != 0)
    SendEmbeddedNotify(display, editor, window);
}

void X11HostWindow::Click(unsigned long editor, int x, int y, unsigned long timeMs) const {
  if (Lost() || editor == 0)
    return;
  const Window root = DefaultRootWindow(display);
  XEvent motion{};
  // The initializer follows the field order: type, serial, send_event, display, window, root,
  // subwindow, time, x, y, x_root, y_root, state, is_hint, same_screen.
  motion.xmotion =
      XMotionEvent{MotionNotify, 0, True, display, editor, root, 0, timeMs, x, y, x, y, 0, NotifyNormal, True};
  // Each event goes with the mask a client selects for it, so it reaches the editor only if the
  // editor asked for that kind.
  XSendEvent(display, editor, False, PointerMotionMask, &motion);
  XEvent press{};
  press.xbutton = XButtonEvent{ButtonPress, 0, True, display, editor, root, 0, timeMs, x, y, x, y, 0, Button1, True};
  XSendEvent(display, editor, False, ButtonPressMask, &press);
  // The release copies the press. It comes 30 ms later, with Button1Mask set in its state, since
  // the state gives the buttons held before the event.
  XEvent release = press;
  release.xbutton.type = ButtonRelease;
  release.xbutton.time = timeMs + 30;
  release.xbutton.state = Button1Mask;
  XSendEvent(display, editor, False, ButtonReleaseMask, &release);
  XFlush(display);
}

namespace {

// cairo's write callback. Its closure is the ReplacingFile passed to
// cairo_surface_write_to_png_stream.
cairo_status_t WritePngBytes(void* file, const unsigned char* bytes, unsigned int size) {
  return static_cast<ReplacingFile*>(file)->WriteAll(bytes, size) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

} // namespace

void X11HostWindow::WriteScreenshot(unsigned long editor, ReplacingFile& file) const {
  XWindowAttributes attributes{};
  if (Lost() || editor == 0 || !XGetWindowAttributes(display, editor, &attributes))
    throw HostError("no editor window to take a screenshot of");
  // Makes the server handle this connection's requests before the pixels are read.
  XSync(display, False);
  XImage* image = XGetImage(display, editor, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image)
    throw HostError("cannot read the editor's window back from the X server");
  const Visual* visual = attributes.visual;
  // In RGB24 each pixel is a 32-bit word: red in bits 16 to 23, green in bits 8 to 15, blue in
  // bits 0 to 7, and the top byte unused.
  cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_RGB24, attributes.width, attributes.height);
  // cairo needs a flush before its data is written directly, and mark_dirty after.
  cairo_surface_flush(png);
  unsigned char* data = cairo_image_surface_get_data(png);
  const int stride = cairo_image_surface_get_stride(png);
  // data is null when cairo could not make the surface. Then no pixels are copied, and the write
  // below returns that surface's error status, which is thrown.
  for (int y = 0; data && y < attributes.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < attributes.width; ++x) {
      // With the red mask 0xFF0000, a pixel of 0x00FF8000 gives red 255 and green 128.
      const unsigned long pixel = XGetPixel(image, x, y);
      row[x] = (Channel(pixel, visual->red_mask) << 16) | (Channel(pixel, visual->green_mask) << 8) |
               Channel(pixel, visual->blue_mask);
    }
  }
  XDestroyImage(image);
  cairo_surface_mark_dirty(png);
  const cairo_status_t written = cairo_surface_write_to_png_stream(png, WritePngBytes, &file);
  cairo_surface_destroy(png);
  // Only a write error is left out of the throw.
  if (written != CAIRO_STATUS_SUCCESS && written != CAIRO_STATUS_WRITE_ERROR)
    throw HostError(file.Path().string() + ": cannot make the screenshot");
  // A write error is the file's own, which Finish reports.
}

} // namespace orvane::host
