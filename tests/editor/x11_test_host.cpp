/*
 * Drives a real X server from the test's side: a shared private server, a plain top-level window
 * that stands in for a host's parent window, and helpers that list its children, send it button,
 * motion and key events, and read back its pixels. Every sending call syncs, so the server has
 * handled the event before the test looks at the result. PixelsDifferingFromImage compares what
 * the server shows with the editor's off-screen image. PumpUntil waits on a descriptor and pumps
 * events until a condition holds or time runs out.
 */
#include "tests/editor/x11_test_host.h"

#include "framework/graphics/igraphics.h"
#include "framework/graphics/x11/window_target.h"
#include "tools/host/cli/x11_host_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <stdexcept>

#include <poll.h>

namespace tes::test {
namespace {

// The test's own connection must outlive a killed server: a lost connection only stops it.
int KeepGoingAfterLostConnection(Display*) { return 0; }
void NoExit(Display*, void*) {}

} // namespace

// A function-local static, so the server is started on first use and then shared by every test in
// the process.
PrivateXServer& SharedXServer() {
  static PrivateXServer server;
  return server;
}

HostWindow::HostWindow(int width, int height) {
  // The handler is installed before the connection opens, so it covers this display from the
  // start.
  XSetIOErrorHandler(KeepGoingAfterLostConnection);
  display = XOpenDisplay(nullptr);
  if (!display)
    throw std::runtime_error("no X server");
  XSetIOErrorExitHandler(display, NoExit, nullptr);
  window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                               static_cast<unsigned>(height), 0, 0, 0);
  XMapWindow(display, window);
  // Waits until the server has handled the create and map requests before the constructor returns.
  XSync(display, False);
}

HostWindow::~HostWindow() {
  Destroy();
  XCloseDisplay(display);
}

// Setting the window to 0 marks it destroyed. The destructor can therefore call Destroy again
// after an explicit call, and the display is still open when it does.
void HostWindow::Destroy() {
  if (window == 0)
    return;
  XDestroyWindow(display, window);
  XSync(display, False);
  window = 0;
}

namespace {

// Returns an empty list for window 0 or a failed query. Xlib's array is copied and then freed, and
// the list keeps the server's stacking order.
std::vector<Window> ChildrenOf(Display* display, Window window) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (window == 0 || !XQueryTree(display, window, &root, &parent, &children, &count))
    return {};
  std::vector<Window> list(children, children + count);
  if (children)
    XFree(children);
  return list;
}

} // namespace

// The first child in that order, or 0 when there is none.
unsigned long HostWindow::Child() const {
  const std::vector<Window> children = ChildrenOf(display, window);
  return children.empty() ? 0 : children.front();
}

int HostWindow::ChildCount() const { return ChildCountOf(window); }

int HostWindow::ChildCountOf(unsigned long target) const {
  return static_cast<int>(ChildrenOf(display, target).size());
}

std::vector<unsigned long> HostWindow::TopLevelWindows() const {
  const std::vector<Window> windows = ChildrenOf(display, DefaultRootWindow(display));
  return {windows.begin(), windows.end()};
}

// IsViewable needs the window and all of its ancestors mapped, and window 0 is never viewable.
bool HostWindow::Viewable(unsigned long target) const {
  XWindowAttributes attributes{};
  return target != 0 && XGetWindowAttributes(display, target, &attributes) && attributes.map_state == IsViewable;
}

// Gives {0, 0} for window 0 or a window whose attributes cannot be read.
std::pair<int, int> HostWindow::SizeOf(unsigned long target) const {
  XWindowAttributes attributes{};
  if (target == 0 || !XGetWindowAttributes(display, target, &attributes))
    return {0, 0};
  return {attributes.width, attributes.height};
}

void HostWindow::Send(unsigned long target, long mask, void* event) const {
  XSendEvent(display, target, False, mask, static_cast<XEvent*>(event));
  XSync(display, False);
}

void HostWindow::Press(unsigned long target, int x, int y, unsigned long time, unsigned int button) const {
  XEvent event{};
  // Positional fields: type, serial, send_event, display, window, root, subwindow, time, x, y,
  // root x, root y, state, button, same_screen. The state is 0 because no button was held before
  // this press.
  event.xbutton = XButtonEvent{ButtonPress, 0, True, display, target, DefaultRootWindow(display), 0, time, x, y,
                               x,           y, 0,    button,  True};
  Send(target, ButtonPressMask, &event);
}

void HostWindow::Release(unsigned long target, int x, int y, unsigned long time, unsigned int button) const {
  XEvent event{};
  // X reports the state as it was before the event, so a release carries its own button's mask.
  // Only buttons 1 and 3 get one here.
  const unsigned int held = button == 1 ? Button1Mask : button == 3 ? Button3Mask : 0;
  event.xbutton = XButtonEvent{
      ButtonRelease, 0, True, display, target, DefaultRootWindow(display), 0, time, x, y, x, y, held, button, True};
  Send(target, ButtonReleaseMask, &event);
}

void HostWindow::Move(unsigned long target, int x, int y) const {
  XEvent event{};
  event.xmotion =
      XMotionEvent{MotionNotify, 0,   True, display, target, DefaultRootWindow(display), 0, CurrentTime, x, y, x, y, 0,
                   NotifyNormal, True};
  Send(target, PointerMotionMask, &event);
}

void HostWindow::Key(unsigned long target, unsigned long keysym) const {
  XEvent event{};
  // The pointer sits at (1, 1) with no modifiers. The key code comes from the server's own keymap
  // for the given keysym.
  event.xkey = XKeyEvent{KeyPress, 0, True, display, target, DefaultRootWindow(display),        0,   CurrentTime,
                         1,        1, 1,    1,       0,      XKeysymToKeycode(display, keysym), True};
  Send(target, KeyPressMask, &event);
}

void HostWindow::EmbedNotify(unsigned long child) const {
  orvane::host::SendEmbeddedNotify(display, child, window);
  XSync(display, False);
}

// Width and height are written even when nothing is read. Each pixel keeps only its low 24 bits,
// to match the 0xRRGGBB form.
std::vector<std::uint32_t> HostWindow::Pixels(unsigned long target, int& width, int& height) const {
  const auto [w, h] = SizeOf(target);
  width = w;
  height = h;
  if (w <= 0 || h <= 0)
    return {};
  XImage* image =
      XGetImage(display, target, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (!image)
    return {};
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
  XDestroyImage(image);
  return pixels;
}

// Gives -1 when the editor does not draw to a window target, nothing could be read, or the sizes
// differ. Otherwise it returns an exact count, with no tolerance.
int PixelsDifferingFromImage(const HostWindow& host, unsigned long window,
                             const iplug::igraphics::IGraphics& graphics) {
  const auto* target = dynamic_cast<const iplug::igraphics::WindowTarget*>(&graphics.GetTarget());
  int width = 0;
  int height = 0;
  const std::vector<std::uint32_t> shown = host.Pixels(window, width, height);
  if (!target || shown.empty() || width != target->Image().PixelWidth() || height != target->Image().PixelHeight())
    return -1;
  int differing = 0;
  for (int y = 0; y < height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) {
      const iplug::igraphics::Color c = target->Image().PixelAt(x, y);
      const auto drawn = static_cast<std::uint32_t>((c.R << 16) | (c.G << 8) | c.B);
      differing += shown[row + static_cast<std::size_t>(x)] != drawn ? 1 : 0;
    }
  }
  return differing;
}

// The condition is checked first, so PumpUntil returns true at once if it already holds. Each
// round waits up to 20 ms for the descriptor to become readable and then pumps either way. A
// negative descriptor makes poll watch nothing and just sleep. Because the deadline is checked
// only between rounds, the wait can run one round past it.
bool PumpUntil(int fd, const std::function<void()>& pump, const std::function<bool()>& condition, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    pollfd readable{fd, POLLIN, 0};
    poll(&readable, fd >= 0 ? 1 : 0, 20);
    pump();
  }
  return true;
}

} // namespace tes::test
