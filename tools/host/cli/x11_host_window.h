#pragma once
// orvane-host's top-level window, which lends a plug-in's editor its parent: on a connection of our own,
// with the window manager's close button, clicks sent to the editor's window as the server would deliver
// them, and a screenshot read back from the server. A server that goes away ends it without ending the
// program. UI thread only.

#include <string>

typedef struct _XDisplay Display;

namespace orvane::host {

class ReplacingFile;

// Tells `child` that `embedder` embedded it (the embedding protocol's notification), as embedding hosts do.
void SendEmbeddedNotify(Display* display, unsigned long child, unsigned long embedder);

class X11HostWindow {
public:
  // Throws HostError when there is no X server.
  X11HostWindow(const std::string& title, int width, int height);
  ~X11HostWindow();
  X11HostWindow(const X11HostWindow&) = delete;
  X11HostWindow& operator=(const X11HostWindow&) = delete;

  unsigned long Id() const noexcept { return window; }
  int Fd() const noexcept;
  // Maps the window (a window manager may show it a little later).
  void Show();
  void Resize(int width, int height);
  // Handles what arrived; false once the user closed the window or the server went away. `readable`: the
  // connection's descriptor is; without it, only what Xlib took in already is read.
  bool HandleEvents(bool readable);
  bool Lost() const noexcept;
  // Makes a round trip to the server; false once it went away.
  bool Reachable();

  // The editor's window inside ours, or 0.
  unsigned long EditorWindow() const;
  // Tells the editor's window that it is embedded.
  void EmbedNotify(unsigned long editor) const;
  // Moves the pointer to (x, y) of the editor's window, presses and releases the left button there, at
  // server time `timeMs`.
  void Click(unsigned long editor, int x, int y, unsigned long timeMs) const;
  // What the editor's window shows, as PNG into `file` (the caller finishes and commits it). Throws HostError
  // when it cannot be read or written.
  void WriteScreenshot(unsigned long editor, ReplacingFile& file) const;

private:
  Display* display = nullptr;
  unsigned long window = 0;
  unsigned long deleteAtom = 0;
  bool closed = false;
  unsigned long lastResponse = 0; // the sequence number of the last reply or event when events were last read
};

} // namespace orvane::host
