#pragma once

#include <memory>
#include <string>

namespace iplug::igraphics {

class IGEditorDelegate;

struct PixelSize {
  int width = 0;
  int height = 0;

  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// An open editor window as a binding drives it. The graphics layer makes them (EditorWindow) through the
// delegate's openWindowFunc, so that the bindings themselves link no graphics library. UI thread.
class IEditorWindow {
public:
  IEditorWindow() = default;
  IEditorWindow(const IEditorWindow&) = delete;
  IEditorWindow& operator=(const IEditorWindow&) = delete;
  // Closes the editor (if the plug-in has not) and the window.
  virtual ~IEditorWindow() = default;

  virtual int ConnectionFd() const noexcept = 0;
  virtual bool IsOpen() const noexcept = 0;
  // Device pixels. It changes when the editor changes its scale; the owner then asks the host to follow.
  virtual PixelSize Size() const noexcept = 0;
  // Reads and handles every event waiting on the connection.
  virtual void HandleEvents() = 0;
  // One frame of the graphics, shown when it drew.
  virtual void Frame() = 0;
};

// Where an editor opens, in device pixels: the size and scale of its last close, else the given size in
// points at scale 1.
PixelSize ClosedEditorSize(const IGEditorDelegate& delegate, int width, int height);

} // namespace iplug::igraphics
