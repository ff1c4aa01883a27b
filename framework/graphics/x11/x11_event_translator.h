#pragma once

#include "framework/graphics/core/window_input.h"

#include <functional>
#include <optional>

// Xlib's event union, without Xlib's macros in every file that includes this one.
typedef union _XEvent XEvent;

namespace iplug::igraphics {

// The key an X key code means with the modifiers held (Xlib's key lookup); tests hand in their own table.
using KeysymLookup = std::function<unsigned long(const XEvent& keyEvent)>;

// What a key symbol does in our menus and text fields, with the modifier state of its event; nothing for
// keys that mean nothing there (or text typed with Control held).
std::optional<KeyInput> KeyFromKeysym(unsigned long keysym, unsigned int state);

// Turns the X events of an editor window into its input: buttons 1 to 3 and their releases, motion and
// leaving in device pixels with the buttons and keys held (left, right, shift, control, alt), wheel buttons
// 4 and 5 as 120 units away from / towards the user, key presses for our menus and text fields. A press of
// the same button within kDoubleClickMs and kDoubleClickDistance pixels of the previous one is a double
// click (the press after a double click starts afresh). Knows nothing of the server. UI thread.
class X11EventTranslator {
public:
  static constexpr unsigned long kDoubleClickMs = 400;
  static constexpr int kDoubleClickDistance = 4;

  X11EventTranslator(WindowInput& input, KeysymLookup lookup) : mInput(input), mLookup(std::move(lookup)) {}

  // True when the event was input and went to the window's input.
  bool Translate(const XEvent& event);

private:
  void Press(const XEvent& event);

  WindowInput& mInput;
  KeysymLookup mLookup;
  // The last press that could start a double click.
  bool mHasLastPress = false;
  unsigned int mLastButton = 0;
  unsigned long mLastTime = 0;
  int mLastX = 0;
  int mLastY = 0;
};

} // namespace iplug::igraphics
