/*
 * Opens and closes the graphics editor and runs work for it on the UI thread. OpenEditor makes the
 * graphics, publishes it through the atomic pointer and runs the layout and OnUIOpen; CloseEditor
 * clears it, saves its size for the next opening and destroys it. taskMutex guards the queue and
 * the editorOpen flag together, so no task is queued after CloseEditor has run. RunFrameStart
 * drains the queue, then the parameter changes waiting for the UI.
 */
#include "framework/plug/ig_editor_delegate.h"

#include <utility>

namespace iplug::igraphics {

IGEditorDelegate::IGEditorDelegate(int paramCount) : IEditorDelegate(paramCount) {}

// A binding closes the editor before the plug-in goes; this only frees what is left.
IGEditorDelegate::~IGEditorDelegate() { CloseEditor(); }

IGraphics* IGEditorDelegate::OpenEditor(const GraphicsHooks& hooks) {
  if (IGraphics* open = Graphics())
    return open;
  if (!makeGraphicsFunc)
    return nullptr;
  // Set before makeGraphicsFunc, so code run during creation, layout and OnUIOpen already counts
  // as the UI thread.
  uiThread.store(std::this_thread::get_id(), std::memory_order_release);
  IGraphics* made = makeGraphicsFunc();
  if (!made)
    return nullptr;
  graphicsHooks = hooks;
  {
    std::lock_guard lock(taskMutex);
    editorOpen = true;
    // The editor is flagged open before the graphics is published, so a task posted from here on
    // is queued rather than dropped.
    tasks.clear();
  }
  graphics.store(made, std::memory_order_release);
  try {
    // The size is restored before the layout, so controls are laid out at the remembered size and
    // scale.
    if (lastEditorSize && hooks.setSize)
      hooks.setSize(made, *lastEditorSize);
    if (layoutFunc)
      layoutFunc(made);
    OnUIOpen();
  } catch (...) {
    // CloseEditor clears the pointer and destroys the graphics, so a failed open leaves the editor
    // closed.
    CloseEditor();
    throw;
  }
  return made;
}

std::unique_ptr<IEditorWindow> IGEditorDelegate::OpenEditorWindow(unsigned long parent, std::string& error) {
  if (!openWindowFunc) {
    error = "the plug-in has no editor";
    return nullptr;
  }
  return openWindowFunc(*this, parent, error);
}

void IGEditorDelegate::CloseEditor() noexcept {
  // Clearing the pointer first makes Graphics() null for other threads before the graphics is
  // destroyed.
  IGraphics* closing = graphics.exchange(nullptr, std::memory_order_acq_rel);
  std::vector<UITask> dropped;
  {
    std::lock_guard lock(taskMutex);
    editorOpen = false;
    // The dropped tasks are destroyed outside the lock, when this function returns.
    dropped.swap(tasks);
  }
  if (closing && graphicsHooks.getSize)
    lastEditorSize = graphicsHooks.getSize(closing);
  if (closing && graphicsHooks.destroy)
    graphicsHooks.destroy(closing);
}

bool IGEditorDelegate::IsUIThread() const noexcept {
  return uiThread.load(std::memory_order_acquire) == std::this_thread::get_id();
}

void IGEditorDelegate::RunOnUIThread(UITask task) {
  if (!task)
    return;
  if (IsUIThread()) {
    // With the editor closed, the task is dropped here too, as the queue would drop it.
    if (IGraphics* open = Graphics())
      task(*open);
    return;
  }
  std::lock_guard lock(taskMutex);
  if (editorOpen)
    tasks.push_back(std::move(task));
}

void IGEditorDelegate::RunFrameStart() {
  RunTasks();
  ShowPendingParamChanges();
}

void IGEditorDelegate::RunTasks() {
  std::vector<UITask> batch;
  {
    std::lock_guard lock(taskMutex);
    // The lock is not held while tasks run; tasks posted meanwhile from other threads wait for the
    // next frame.
    batch.swap(tasks);
  }
  for (UITask& task : batch) {
    // A task may close the editor; the ones after it then have nothing to touch.
    if (IGraphics* open = Graphics())
      task(*open);
  }
}

void IGEditorDelegate::ShowPendingParamChanges() {
  for (int i = 0; i < NParams(); ++i) {
    ParamSource source{};
    if (!TakePendingUIParamChange(i, source))
      continue;
    IGraphics* open = Graphics();
    // The change just taken is lost, and later ones stay flagged until SendAllParamValuesToUI
    // clears them.
    if (!open)
      return;
    if (graphicsHooks.setControlsFromParam)
      graphicsHooks.setControlsFromParam(open, i, GetParam(i)->GetNormalized());
    OnParamChangeUI(i, source);
  }
}

void IGEditorDelegate::SendAllParamValuesToUI() {
  IGraphics* open = Graphics();
  if (!open)
    return;
  // Flags are cleared first because every value is sent below; a change flagged after this point
  // shows next frame.
  ClearPendingUIParamChanges();
  for (int i = 0; i < NParams(); ++i) {
    if (graphicsHooks.setControlsFromParam)
      graphicsHooks.setControlsFromParam(open, i, GetParam(i)->GetNormalized());
    OnParamChangeUI(i, ParamSource::kDelegate);
  }
}

} // namespace iplug::igraphics
