#pragma once

#include "framework/graphics/core/mouse_modifiers.h"

#include <string>

namespace iplug::igraphics {

// What a key does in our own menus and text fields. Keys that mean nothing there are not reported.
enum class KeyCommand : int {
  kText,      // insert KeyInput::text
  kCommit,    // Enter
  kCancel,    // Escape
  kBackspace, // delete before the caret
  kDelete,    // delete after the caret
  kLeft,
  kRight,
  kHome,
  kEnd,
  kUp,
  kDown,
};

struct KeyInput {
  KeyCommand command = KeyCommand::kText;
  std::string text; // UTF-8, for kText

  friend bool operator==(const KeyInput&, const KeyInput&) = default;
};

// The input of an editor window as the window system delivers it, in device pixels (the graphics context
// divides by the window scale). Double clicks arrive as one call in place of the second press. UI thread.
class WindowInput {
public:
  virtual ~WindowInput() = default;
  virtual void MouseDown(float x, float y, const MouseModifiers& mod) = 0;
  virtual void MouseUp(float x, float y, const MouseModifiers& mod) = 0;
  virtual void MouseMove(float x, float y, const MouseModifiers& mod) = 0;
  virtual void MouseDblClick(float x, float y, const MouseModifiers& mod) = 0;
  // `movement`: wheel units, 120 per notch, positive away from the user.
  virtual void MouseWheel(float x, float y, const MouseModifiers& mod, float movement) = 0;
  virtual void MouseLeave() = 0;
  virtual void Key(const KeyInput& key) = 0;
};

} // namespace iplug::igraphics
