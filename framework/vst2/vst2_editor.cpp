/*
 * Carries out the effEdit requests for one plug-in. Rect reports the size of the open window, or
 * the configured closed size when none is open. Idle handles events, draws at most one frame per
 * kMinFrameIntervalMs and tells the host about size changes. While callDepth shows an Idle call on
 * the stack, a closed window is parked in closing, so a close from inside the window's own
 * handlers never destroys the object still running.
 */
#include "framework/vst2/vst2_editor.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "framework/vst2/iplug_vst2.h"

namespace iplug {

using igraphics::PixelSize;

namespace {

// steady_clock, so a change of wall-clock time can neither stall frames nor let them burst.
double NowMs() noexcept {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// ERect sides are int16_t, so sizes are clamped rather than wrapped: 40000 becomes 32767 and -5
// becomes 0.
std::int16_t ToRectSide(int pixels) noexcept { return static_cast<std::int16_t>(std::clamp(pixels, 0, 32767)); }

} // namespace

Vst2Editor::~Vst2Editor() {
  Close();
  closing.reset();
}

PixelSize Vst2Editor::CurrentSize() const noexcept {
  if (window)
    return window->Size();
  const PluginConfig& config = plug.Config();
  return igraphics::ClosedEditorSize(plug, config.editorWidth, config.editorHeight);
}

const vst2::ERect& Vst2Editor::Rect() {
  const PixelSize size = CurrentSize();
  // ERect runs top, left, bottom, right, so an 800 by 600 editor gives {0, 0, 600, 800}.
  rect = vst2::ERect{0, 0, ToRectSide(size.height), ToRectSide(size.width)};
  return rect;
}

bool Vst2Editor::Open(std::uintptr_t parentWindow) {
  if (callDepth > 0)
    return false; // not from inside our own idle call
  Close();
  std::string error;
  hostSize = CurrentSize();
  window = plug.OpenEditorWindow(static_cast<unsigned long>(parentWindow), error);
  if (!window)
    return false;
  lastFrameMs = NowMs() - 2.0 * kMinFrameIntervalMs; // the first idle call draws
  FollowSizeChange();                                // the editor may have opened at another scale than its last
  return window != nullptr;
}

void Vst2Editor::Close() noexcept {
  if (window)
    closing = std::move(window);
  if (callDepth == 0)
    closing.reset();
}

void Vst2Editor::Idle() {
  if (!window)
    return;
  ++callDepth;
  try {
    if (window->IsOpen()) {
      window->HandleEvents();
      const double now = NowMs();
      // window is tested again because HandleEvents may have reached Close, which moves it into
      // closing.
      if (window && now - lastFrameMs >= kMinFrameIntervalMs) {
        lastFrameMs = now;
        window->Frame();
      }
      FollowSizeChange();
    }
    // The plug-in closed its editor, the host destroyed our window or the server went away.
    if (window && !window->IsOpen())
      Close();
  } catch (...) {
    Close();
  }
  if (--callDepth == 0)
    closing.reset();
}

void Vst2Editor::FollowSizeChange() {
  if (!window)
    return;
  const PixelSize size = window->Size();
  if (size == hostSize)
    return;
  hostSize = size;
  // Called only after a real change, since hostSize filters repeats, so the host is not asked on
  // every idle call.
  plug.CallHost(vst2::audioMasterSizeWindow, size.width, size.height);
}

} // namespace iplug
