#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/plug/editor_window_port.h"
#include "framework/plug/ieditor_delegate.h"

namespace iplug::igraphics {

class IGraphics;

// The editor's window: width x height points at factor scale.
struct EditorSize {
  int width = 0;
  int height = 0;
  float scale = 1.f;

  friend bool operator==(const EditorSize&, const EditorSize&) = default;
};

// What the delegate needs from an editor's graphics. The graphics layer, which knows IGraphics, supplies
// these when it opens the editor. Both run on the UI thread.
struct GraphicsHooks {
  // Closes the window if one is open and frees a graphics that makeGraphicsFunc made.
  void (*destroy)(IGraphics* graphics) noexcept = nullptr;
  // Gives every control bound to paramIdx the normalised value, except a control the mouse holds,
  // and marks it for redraw.
  void (*setControlsFromParam)(IGraphics* graphics, int paramIdx, double normalized) = nullptr;
  // The graphics' size and scale, read when it closes, and given back to the next one before its layout.
  EditorSize (*getSize)(const IGraphics* graphics) noexcept = nullptr;
  void (*setSize)(IGraphics* graphics, const EditorSize& size) = nullptr;
};

// The editor delegate with a graphics editor: owns the open editor's graphics and the UI task queue.
//
// UI task queue: code outside the UI thread (the host's control thread) that must touch the editor posts a
// task with RunOnUIThread. The UI thread runs queued tasks at the start of its next frame (RunFrameStart),
// handing each the graphics as it is then; on the UI thread a task runs at once. While the editor is
// closed tasks are dropped, so a closed editor is never touched. Never post from the audio thread (posting
// allocates and locks); the audio thread uses NotifyUIOfParamChange.
class IGEditorDelegate : public IEditorDelegate {
public:
  using UITask = std::function<void(IGraphics& graphics)>;

  explicit IGEditorDelegate(int paramCount);
  IGEditorDelegate(const IGEditorDelegate&) = delete;
  IGEditorDelegate& operator=(const IGEditorDelegate&) = delete;
  ~IGEditorDelegate() override;

  // UI thread: makes the editor's graphics; the framework owns what it returns. Set by the plug-in.
  std::function<IGraphics*()> makeGraphicsFunc;
  // UI thread: fills a freshly made graphics with controls, before OnUIOpen. Set by the plug-in.
  std::function<void(IGraphics* graphics)> layoutFunc;
  // UI thread: opens the editor in a window of its own inside the host's window `parent`; null, with `error`
  // saying why, when it cannot. Set by whoever provides the windows (the graphics layer's EditorWindow, or a
  // module that loads its editor library at the first opening); the bindings ask for windows only here.
  using OpenWindowFunc = std::function<std::unique_ptr<IEditorWindow>(IGEditorDelegate& delegate, unsigned long parent,
                                                                      std::string& error)>;
  OpenWindowFunc openWindowFunc;
  // UI thread: openWindowFunc's window; null with `error` when there is none.
  std::unique_ptr<IEditorWindow> OpenEditorWindow(unsigned long parent, std::string& error);

  // The open editor's graphics, null while the editor is closed. Use it on the UI thread; elsewhere
  // only to ask whether the editor is open (and go through RunOnUIThread to touch it).
  IGraphics* Graphics() const noexcept { return graphics.load(std::memory_order_acquire); }

  // UI thread: opens the editor. When no graphics exists: makeGraphicsFunc, the size and scale of the last
  // close, then layoutFunc on it, then OnUIOpen. The calling thread becomes the UI thread. Returns the graphics, or
  // null when makeGraphicsFunc is missing or answers null. An exception from the layout or OnUIOpen frees the graphics
  // and propagates.
  IGraphics* OpenEditor(const GraphicsHooks& hooks);
  // UI thread: drops the queued tasks, remembers the size and scale and frees the graphics. Nothing when
  // closed.
  void CloseEditor() noexcept;
  // UI thread: the size and scale of the last close; nothing before the first.
  std::optional<EditorSize> LastEditorSize() const noexcept { return lastEditorSize; }

  // UI thread, at the start of every frame: runs the queued tasks in posting order, then shows the
  // parameter values the host changed (controls, then OnParamChangeUI).
  void RunFrameStart();

  // any thread but the audio thread. See the class comment.
  void RunOnUIThread(UITask task);
  // any thread: whether the caller is the thread that opened the editor last.
  bool IsUIThread() const noexcept;

  void SendAllParamValuesToUI() override;

private:
  void RunTasks();
  void ShowPendingParamChanges();

  std::atomic<IGraphics*> graphics{nullptr};
  GraphicsHooks graphicsHooks;
  std::atomic<std::thread::id> uiThread{};
  std::mutex taskMutex;
  std::vector<UITask> tasks;                // guarded by taskMutex
  bool editorOpen = false;                  // guarded by taskMutex
  std::optional<EditorSize> lastEditorSize; // UI thread
};

} // namespace iplug::igraphics
