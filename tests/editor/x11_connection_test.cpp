// Our own X connection: what it settles with the server before any window of ours exists.

#include "framework/graphics/x11/x11_connection.h"

#include "tests/editor/x11_test_host.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

namespace iplug::igraphics {
namespace {

// libXext asks for the generic event extension's version when the first extension is set up, and mishandles a
// server that goes away before it answers. Asked at open, setting up an extension later is one request.
TEST(X11ConnectionTest, SettingUpAnExtensionLaterAsksOnlyForThatExtension) {
  ORVANE_NEEDS_X_SERVER();
  std::unique_ptr<X11Connection> connection = X11Connection::Open();
  ASSERT_TRUE(connection);
  X11ErrorScope scope;
  Display* display = connection->Get();
  const unsigned long before = XNextRequest(display);
  XShmQueryExtension(display);
  EXPECT_EQ(XNextRequest(display) - before, 1u);
  EXPECT_FALSE(connection->Lost());
}

} // namespace
} // namespace iplug::igraphics
