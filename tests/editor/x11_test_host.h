#pragma once
// What the window tests need of X: a private server, a parent window on a connection of the test's own (as a
// host lends its window), input sent to a window as the server would deliver it, and its pixels read back.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/private_x_server.h"

typedef struct _XDisplay Display;

namespace iplug::igraphics {
class IGraphics;
}

namespace tes::test {

// The server every test of a window suite shares, started once per test program (each ctest test is a
// program of its own). Tests skip when Xvfb is missing.
PrivateXServer& SharedXServer();
#define ORVANE_NEEDS_X_SERVER()                                 \
  do {                                                          \
    ORVANE_SKIP_WITHOUT_X_SERVER(::tes::test::SharedXServer()); \
    ::tes::test::SharedXServer().Export();                      \
  } while (false)

// A top-level window on the test's own connection. The connection survives a server that goes away (it
// then does nothing).
class HostWindow {
public:
  HostWindow(int width = 400, int height = 300);
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  Display* Connection() const noexcept { return display; }
  unsigned long Id() const noexcept { return window; }
  // The first child window the plug-in made in ours, or 0.
  unsigned long Child() const;
  int ChildCount() const;
  // Every top-level window on the server, and how many children a window has.
  std::vector<unsigned long> TopLevelWindows() const;
  int ChildCountOf(unsigned long target) const;
  bool Viewable(unsigned long target) const;
  // Width and height of a window; {0, 0} when it does not exist.
  std::pair<int, int> SizeOf(unsigned long target) const;

  // Input as the server delivers it to `target`, at (x, y) of its own pixels, at server time `time` ms.
  void Press(unsigned long target, int x, int y, unsigned long time, unsigned int button = 1) const;
  void Release(unsigned long target, int x, int y, unsigned long time, unsigned int button = 1) const;
  void Move(unsigned long target, int x, int y) const;
  void Key(unsigned long target, unsigned long keysym) const;
  // Tells the child that it was embedded, as embedding hosts do.
  void EmbedNotify(unsigned long child) const;
  void Destroy();

  // RGB pixels (0xRRGGBB) of the window, row by row; empty when it cannot be read.
  std::vector<std::uint32_t> Pixels(unsigned long target, int& width, int& height) const;

private:
  void Send(unsigned long target, long mask, void* event) const;

  Display* display = nullptr;
  unsigned long window = 0;
};

// Pixels of `window` that differ from the image the graphics drew into its window target; -1 when the sizes
// differ or either cannot be read.
int PixelsDifferingFromImage(const HostWindow& host, unsigned long window, const iplug::igraphics::IGraphics& graphics);

// Waits (at most `timeoutMs`) for the condition, handling what `pump` handles whenever `fd` turns readable or
// every 20 ms. True when the condition came.
bool PumpUntil(int fd, const std::function<void()>& pump, const std::function<bool()>& condition, int timeoutMs = 5000);

} // namespace tes::test
