/*
 * Draws into X windows through an MIT-SHM segment. Offered checks that the server is local and has
 * the extension. Create allocates an XImage backed by a new System V segment and has the server
 * attach it. Put copies changed rectangles from the caller's pixels into the segment and queues
 * one put per rectangle. HandleEvent or TakeCompletions then clear the busy flag when the
 * completion for the last put arrives. The XShmSegmentInfo lives in the image's obdata so that the
 * destructor can find it to detach.
 */
#include "framework/graphics/x11/x11_shared_image.h"

#include "framework/graphics/x11/x11_connection.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>

#include <bit>
#include <cstring>

namespace iplug::igraphics {
namespace {

// Only a server on this machine reads our memory; over the network a segment id would name another one.
bool LocalConnection(int fd) noexcept {
  // A Unix-domain socket counts as local. A TCP socket, a failed getsockname or a negative fd
  // counts as not local.
  sockaddr_storage address{};
  socklen_t length = sizeof(address);
  return fd >= 0 && getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
         address.ss_family == AF_UNIX;
}

} // namespace

bool X11SharedImage::Offered(X11Connection& connection) {
  return !connection.Lost() && LocalConnection(connection.Fd()) && XShmQueryExtension(connection.Get());
}

std::unique_ptr<X11SharedImage> X11SharedImage::Create(X11Connection& connection, void* visual, int depth, int width,
                                                       int height) {
  Display* display = connection.Get();
  if (connection.Lost() || width <= 0 || height <= 0)
    return nullptr;
  X11ErrorScope scope;
  // The info is heap allocated because it must outlive this call: it is reached through obdata
  // until the destructor deletes it.
  auto* info = new XShmSegmentInfo{};
  XImage* image = XShmCreateImage(display, static_cast<Visual*>(visual), static_cast<unsigned>(depth), ZPixmap, nullptr,
                                  info, static_cast<unsigned>(width), static_cast<unsigned>(height));
  // Put copies 4 bytes per pixel, so only 32-bit-per-pixel images are taken. Anything else returns
  // null, and the caller sends plain images.
  if (image == nullptr || image->bits_per_pixel != 32) {
    if (image != nullptr)
      XDestroyImage(image);
    delete info;
    return nullptr;
  }
  image->obdata = reinterpret_cast<char*>(info);
  // The segment is sized by the image's own row stride, which may be larger than width * 4.
  const auto bytes = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height);
  const int segmentId = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  char* memory = segmentId >= 0 ? static_cast<char*>(shmat(segmentId, nullptr, 0)) : nullptr;
  // shmat reports failure as (void*)-1, not as null. Both cases become null here.
  if (memory == reinterpret_cast<char*>(-1))
    memory = nullptr;
  if (memory == nullptr) {
    if (segmentId >= 0)
      shmctl(segmentId, IPC_RMID, nullptr);
    // The info is freed by the delete below rather than through the image, so it is detached from
    // the image first.
    image->obdata = nullptr;
    XDestroyImage(image);
    delete info;
    return nullptr;
  }
  info->shmid = segmentId;
  info->shmaddr = image->data = memory;
  // The server only reads from the segment.
  info->readOnly = True;
  // XShmAttach's return value does not show a failure on the server side, which arrives later as a
  // protocol error. XSync waits for that error, and the count comparison below catches it.
  const unsigned long errorsBefore = connection.Errors();
  const bool attached = XShmAttach(display, info) != 0;
  XSync(display, False);
  // Marked for removal at once: the segment goes when both sides let go, also if either dies.
  shmctl(segmentId, IPC_RMID, nullptr);
  // The object is built before the check so that its destructor covers the failure path. With
  // mSegment at 0 it skips the detach but still runs shmdt and frees the image.
  std::unique_ptr<X11SharedImage> shared(new X11SharedImage(connection, image, memory));
  if (!attached || connection.Lost() || connection.Errors() != errorsBefore) {
    shared->mSegment = 0; // nothing to detach
    return nullptr;
  }
  shared->mSegment = info->shmseg;
  // Completion events come at the extension's event base plus ShmCompletion. The type is stored so
  // that HandleEvent can recognise them.
  shared->mCompletionType = XShmGetEventBase(display) + ShmCompletion;
  return shared;
}

X11SharedImage::X11SharedImage(X11Connection& connection, XImage* image, char* memory)
    : mConnection(connection), mImage(image), mMemory(memory) {
  // Pixels are copied in native order, so the image is told the machine's endianness. For example,
  // on a little-endian machine the word 0xAARRGGBB is stored as B, G, R, A, and LSBFirst says so.
  mImage->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
}

X11SharedImage::~X11SharedImage() {
  // Also handles the object Create dropped. A lost connection or mSegment at 0 skips the detach,
  // and the local cleanup below runs in every case.
  auto* info = reinterpret_cast<XShmSegmentInfo*>(mImage->obdata);
  if (mSegment != 0 && !mConnection.Lost()) {
    X11ErrorScope scope;
    // The segment was marked for removal: it lives on until the server, too, let go of it.
    XShmDetach(mConnection.Get(), info);
    XFlush(mConnection.Get());
  }
  shmdt(mMemory);
  // data and obdata are cleared so that XDestroyImage frees neither the shared memory, already
  // released by shmdt, nor the info, which is deleted next.
  mImage->data = nullptr;
  mImage->obdata = nullptr;
  XDestroyImage(mImage);
  delete info;
}

int X11SharedImage::Width() const noexcept { return mImage->width; }

int X11SharedImage::Height() const noexcept { return mImage->height; }

void X11SharedImage::Put(unsigned long drawable, void* gc, const std::uint8_t* pixels, int stride,
                         const std::vector<PixelRect>& areas) {
  // While the server may still be reading the segment it must not change, so the call does nothing
  // and the caller shows the frame another way.
  if (mBusy || mConnection.Lost())
    return;
  const PixelRect whole{0, 0, mImage->width, mImage->height};
  Display* display = mConnection.Get();
  PixelRect last;
  for (const PixelRect& area : areas) {
    // Each area is clipped to the image, so a rectangle partly outside only loses that part. Empty
    // results are skipped.
    const PixelRect rect = area.Clipped(whole);
    if (rect.IsEmpty())
      continue;
    // Each row copies w * 4 bytes, reading the source at stride and writing the segment at
    // bytes_per_line. For example, x = 10 and w = 5 copy bytes 40 to 59 of every row.
    const auto rowBytes = static_cast<std::size_t>(rect.w) * 4;
    for (int y = rect.y; y < rect.Bottom(); ++y)
      std::memcpy(mMemory + static_cast<std::ptrdiff_t>(y) * mImage->bytes_per_line +
                      static_cast<std::ptrdiff_t>(rect.x) * 4,
                  pixels + static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(rect.x) * 4, rowBytes);
    // Each put is sent one rectangle behind its copy, so the final rectangle is left for the put
    // after the loop that asks for a completion.
    if (!last.IsEmpty())
      XShmPutImage(display, drawable, static_cast<GC>(gc), mImage, last.x, last.y, last.x, last.y,
                   static_cast<unsigned>(last.w), static_cast<unsigned>(last.h), False);
    last = rect;
  }
  if (last.IsEmpty())
    return;
  // Only the last request reports its completion: the server handles them in order.
  XShmPutImage(display, drawable, static_cast<GC>(gc), mImage, last.x, last.y, last.x, last.y,
               static_cast<unsigned>(last.w), static_cast<unsigned>(last.h), True);
  // The segment stays busy until HandleEvent sees the completion for this segment.
  mBusy = true;
}

void X11SharedImage::TakeCompletions() noexcept {
  if (mCompletionType == 0 || mConnection.Lost())
    return;
  XEvent event;
  // Lost is checked on every turn because reading input can find the connection gone.
  while (!mConnection.Lost() && XCheckTypedEvent(mConnection.Get(), mCompletionType, &event))
    HandleEvent(event);
}

bool X11SharedImage::HandleEvent(const XEvent& event) noexcept {
  // Any completion event returns true, even one for another segment, so the caller drops it. Only
  // this segment's completion frees the image.
  if (mCompletionType == 0 || event.type != mCompletionType)
    return false;
  const auto& completion = reinterpret_cast<const XShmCompletionEvent&>(event);
  if (completion.shmseg == mSegment)
    mBusy = false;
  return true;
}

} // namespace iplug::igraphics
