#pragma once

#include <cstdint>
#include <memory>

#include "framework/plug/editor_window_port.h"
#include "framework/vst2/vst2_abi.h"

namespace iplug {

class IPlugVST2;

// The editor as a VST2 host opens it on Linux: effEditGetRect answers the size, before and after opening;
// effEditOpen makes an X11 window inside the host's window, whose id comes as the pointer argument; the host's
// effEditIdle calls handle the window's events and draw its frames (at most 60 a second); effEditClose closes
// it. A scale change asks the host with audioMasterSizeWindow. An editor that the plug-in, the host or a
// vanished X server closed under it ends quietly at the next idle call. All calls on the host's editor thread,
// which need not be its main thread; no thread of its own.
class Vst2Editor {
public:
  // Frames closer together than this wait for a later idle call.
  static constexpr double kMinFrameIntervalMs = 1000.0 / 60.0 - 2.0;

  explicit Vst2Editor(IPlugVST2& plug) : plug(plug) {}
  ~Vst2Editor();
  Vst2Editor(const Vst2Editor&) = delete;
  Vst2Editor& operator=(const Vst2Editor&) = delete;

  // effEditGetRect: the editor's size in pixels; the record stays valid until the next call.
  const vst2::ERect& Rect();
  // effEditOpen: a second opening closes the first window. False when no window could be opened.
  bool Open(std::uintptr_t parentWindow);
  // effEditClose
  void Close() noexcept;
  // effEditIdle
  void Idle();
  bool IsOpen() const noexcept { return window != nullptr; }
  igraphics::IEditorWindow* Window() const noexcept { return window.get(); }

private:
  igraphics::PixelSize CurrentSize() const noexcept;
  void FollowSizeChange();

  IPlugVST2& plug;
  vst2::ERect rect{};
  std::unique_ptr<igraphics::IEditorWindow> window;
  std::unique_ptr<igraphics::IEditorWindow> closing; // let go once the call in progress returns
  igraphics::PixelSize hostSize;                     // what the host last heard
  double lastFrameMs = -1.0e9;
  int callDepth = 0;
};

} // namespace iplug
