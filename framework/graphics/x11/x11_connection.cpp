#include "framework/graphics/x11/x11_connection.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xge.h>
#include <poll.h>
#include <unistd.h>

#include <map>
#include <mutex>

namespace iplug::igraphics {
namespace {

struct ConnectionState {
  bool lost = false;
  unsigned long errors = 0;
};

// What the handlers need, shared by every connection of this module. The handlers run inside Xlib calls
// that we make, never while the mutex is held.
struct HandlerRegistry {
  std::mutex mutex;
  std::map<Display*, ConnectionState> connections;
  int scopes = 0;
  XErrorHandler previousError = nullptr;
  XIOErrorHandler previousIOError = nullptr;
};

HandlerRegistry& Registry() {
  static HandlerRegistry registry;
  return registry;
}

int OnError(Display* display, XErrorEvent* error) {
  XErrorHandler previous = nullptr;
  {
    HandlerRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    if (auto it = registry.connections.find(display); it != registry.connections.end()) {
      ++it->second.errors;
      return 0;
    }
    previous = registry.previousError;
  }
  return previous ? previous(display, error) : 0;
}

int OnIOError(Display* display) {
  XIOErrorHandler previous = nullptr;
  {
    HandlerRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    if (auto it = registry.connections.find(display); it != registry.connections.end()) {
      it->second.lost = true;
      return 0; // then Xlib calls the connection's exit handler, which returns too
    }
    previous = registry.previousIOError;
  }
  return previous ? previous(display) : 0;
}

// Keeps Xlib from ending the process after a lost connection of ours.
void OnLostConnectionExit(Display*, void*) {}

const ConnectionState* StateOf(HandlerRegistry& registry, Display* display) {
  auto it = registry.connections.find(display);
  return it == registry.connections.end() ? nullptr : &it->second;
}

} // namespace

X11ErrorScope::X11ErrorScope() {
  HandlerRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  if (registry.scopes++ == 0) {
    registry.previousError = XSetErrorHandler(OnError);
    registry.previousIOError = XSetIOErrorHandler(OnIOError);
  }
}

X11ErrorScope::~X11ErrorScope() {
  HandlerRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  if (--registry.scopes > 0)
    return;
  // Give the host its handlers back, unless it installed others meanwhile: those stay.
  if (XErrorHandler current = XSetErrorHandler(registry.previousError); current != OnError)
    XSetErrorHandler(current);
  if (XIOErrorHandler current = XSetIOErrorHandler(registry.previousIOError); current != OnIOError)
    XSetIOErrorHandler(current);
  registry.previousError = nullptr;
  registry.previousIOError = nullptr;
}

std::unique_ptr<X11Connection> X11Connection::Open() {
  X11ErrorScope scope;
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return nullptr;
  std::unique_ptr<X11Connection> connection(new X11Connection(display));
  // libXext asks for the generic event extension's version the first time any extension is set up on a
  // display. When the server goes away before it answers, libXext frees its record of the display but keeps
  // it listed, and closing the display frees it again. Asking now, before any window of ours exists, keeps
  // a server that goes away later from reaching that.
  int major = 0;
  int minor = 0;
  XGEQueryVersion(display, &major, &minor);
  if (connection->Lost()) {
    connection->mClosable = false;
    return nullptr;
  }
  return connection;
}

X11Connection::X11Connection(Display* display) : mDisplay(display), mFd(ConnectionNumber(display)) {
  XSetIOErrorExitHandler(display, OnLostConnectionExit, nullptr);
  HandlerRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  registry.connections[display] = ConnectionState{};
}

X11Connection::~X11Connection() {
  if (mClosable) {
    X11ErrorScope scope;
    XCloseDisplay(mDisplay);
  } else {
    close(mFd); // Xlib's record of it may be freed already: left as it is
  }
  HandlerRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  registry.connections.erase(mDisplay);
}

bool X11Connection::Lost() const noexcept {
  HandlerRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  const ConnectionState* state = StateOf(registry, mDisplay);
  return state && state->lost;
}

unsigned long X11Connection::Errors() const noexcept {
  HandlerRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  const ConnectionState* state = StateOf(registry, mDisplay);
  return state ? state->errors : 0;
}

bool X11Connection::HasInput() const noexcept {
  if (mFd < 0)
    return false;
  pollfd ready{mFd, POLLIN, 0};
  return poll(&ready, 1, 0) > 0; // readable, hung up or failed
}

void X11Connection::Sync() const {
  if (Lost())
    return;
  X11ErrorScope scope;
  XSync(mDisplay, False);
}

} // namespace iplug::igraphics
