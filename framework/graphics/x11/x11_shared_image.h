#pragma once

#include "framework/graphics/core/pixel_region.h"

#include <cstdint>
#include <memory>
#include <vector>

typedef struct _XImage XImage; // NOLINT(bugprone-reserved-identifier): Xlib's own tag
typedef union _XEvent XEvent;

namespace iplug::igraphics {

class X11Connection;

// Pixels handed to a local X server through shared memory (the MIT-SHM extension): the changed rectangles are
// copied into a segment the server reads itself, so no pixel travels through the socket. The server reads
// after the request returns; until it says it is done (a completion event) the segment is busy, and the
// caller shows that frame another way rather than wait. UI thread; the connection must outlive it.
class X11SharedImage {
public:
  // True when the server is on this machine and offers shared memory. Asks the server and waits for its answer:
  // ask while the connection is known to work (Xlib's extension bookkeeping does not survive a connection lost
  // in the middle of that question).
  static bool Offered(X11Connection& connection);
  // Null when the server cannot reach our memory after all: the caller sends plain images instead. Only where
  // Offered; waits for the server's answer.
  static std::unique_ptr<X11SharedImage> Create(X11Connection& connection, void* visual, int depth, int width,
                                                int height);
  ~X11SharedImage();
  X11SharedImage(const X11SharedImage&) = delete;
  X11SharedImage& operator=(const X11SharedImage&) = delete;

  int Width() const noexcept;
  int Height() const noexcept;
  bool Busy() const noexcept { return mBusy; }
  // Copies `areas` of the ARGB32 pixels (`width` x `height` device pixels, rows `stride` bytes apart) in and
  // asks the server to put them into `drawable` with `gc`. Only when not busy.
  void Put(unsigned long drawable, void* gc, const std::uint8_t* pixels, int stride,
           const std::vector<PixelRect>& areas);
  // True when `event` was the server's word that it read the segment (the segment is free again).
  bool HandleEvent(const XEvent& event) noexcept;
  // Takes the server's words that it read the segment from the connection's queue and input, leaving every
  // other event where it is: Xlib may have read them already, and then no readable socket calls for them.
  void TakeCompletions() noexcept;

private:
  X11SharedImage(X11Connection& connection, XImage* image, char* memory);

  X11Connection& mConnection;
  XImage* mImage = nullptr;
  char* mMemory = nullptr;
  unsigned long mSegment = 0; // the server's id of the segment
  int mCompletionType = 0;
  bool mBusy = false;
};

} // namespace iplug::igraphics
