#pragma once

#include <memory>
#include <string>

typedef struct _XDisplay Display;

namespace iplug::igraphics {

// Our own connection to the X server, apart from the host's.
//
// Xlib reports protocol errors and a lost connection through process-wide handlers, and the default ones end
// the process. Every use of a connection happens inside an X11ErrorScope: while one lives, errors on our
// connections are counted instead, and a lost connection is marked lost, so that neither a stale window id
// nor a server that goes away takes the host down. Errors on the host's connections go on to the handlers
// the host installed. The handlers are ours only while a scope lives, so none is left behind when the
// module unloads.
class X11Connection {
public:
  // Connects to the server named by DISPLAY. Null when there is none.
  static std::unique_ptr<X11Connection> Open();
  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  Display* Get() const noexcept { return mDisplay; }
  int Fd() const noexcept { return mFd; }
  // True once the server went away; the connection then does nothing more.
  bool Lost() const noexcept;
  // True when the server sent something not read yet, or the connection failed: a read then does not come back
  // empty. Does not wait.
  bool HasInput() const noexcept;
  // Protocol errors seen so far.
  unsigned long Errors() const noexcept;
  // Sends what is queued and waits until the server handled it. Nothing once lost.
  void Sync() const;

private:
  explicit X11Connection(Display* display);

  Display* mDisplay = nullptr;
  int mFd = -1;
  bool mClosable = true;
};

// Our error handlers in place for the lifetime of the scope (scopes nest). UI thread.
class X11ErrorScope {
public:
  X11ErrorScope();
  ~X11ErrorScope();
  X11ErrorScope(const X11ErrorScope&) = delete;
  X11ErrorScope& operator=(const X11ErrorScope&) = delete;
};

} // namespace iplug::igraphics
