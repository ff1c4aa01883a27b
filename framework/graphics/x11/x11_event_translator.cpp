/*
 * Turns raw X events into calls on the window's input. Translate dispatches on the event type.
 * Press handles wheel notches and double clicks. Key presses go through the injected keysym lookup
 * and then KeyFromKeysym, which maps editing keys to commands and printable symbols to one UTF-8
 * character through CodePointOf. The only state kept between calls is the last press that could
 * start a double click (button, server time, position), which Press reads and then overwrites on
 * each press of buttons 1 to 3.
 */
#include "framework/graphics/x11/x11_event_translator.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdlib>

#include "framework/text/utf8.h"

namespace iplug::igraphics {
namespace {

// Core X button numbers: 1 is left, 3 is right, and 4 and 5 are the vertical wheel's two
// directions. One wheel notch counts as 120 units.
constexpr unsigned int kLeftButton = 1;
constexpr unsigned int kRightButton = 3;
constexpr unsigned int kWheelAway = 4;
constexpr unsigned int kWheelTowards = 5;
constexpr float kWheelNotch = 120.f;
// Key symbols 0x01000000 + code point name any Unicode character.
constexpr unsigned long kUnicodeKeysymBase = 0x01000000;

// Reads the held left and right buttons and Shift, Control and Alt (Mod1) from an X state mask.
// The middle button is not reported.
MouseModifiers ModifiersOf(unsigned int state) noexcept {
  return MouseModifiers((state & Button1Mask) != 0, (state & Button3Mask) != 0, (state & ShiftMask) != 0,
                        (state & ControlMask) != 0, (state & Mod1Mask) != 0);
}

// A press or release counts its own button as held.
MouseModifiers ButtonModifiers(const XButtonEvent& button) noexcept {
  // The state in a button event is the state from just before the event, so a press of button 1
  // does not yet show Button1Mask. OR-ing in the event's own button makes both the press and its
  // release report L.
  MouseModifiers mod = ModifiersOf(button.state);
  mod.L = mod.L || button.button == kLeftButton;
  mod.R = mod.R || button.button == kRightButton;
  return mod;
}

std::string Utf8(unsigned long codePoint) {
  std::string text;
  AppendUtf8(text, static_cast<char32_t>(codePoint));
  return text;
}

// The character a key symbol types: Latin-1 symbols are their own code points; others carry one.
std::optional<unsigned long> CodePointOf(unsigned long keysym) noexcept {
  // Printable ASCII and Latin-1 key symbols equal their code points; for example 0xE9 gives
  // U+00E9. The control ranges 0x00 to 0x1F and 0x7F to 0x9F fall through to the checks below.
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
    return keysym;
  // Keypad digit symbols are contiguous, so XK_KP_7 gives '0' + 7, which is '7'.
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
    return '0' + (keysym - XK_KP_0);
  switch (keysym) {
  case XK_KP_Decimal:
    return '.';
  case XK_KP_Separator:
    return ',';
  case XK_KP_Subtract:
    return '-';
  case XK_KP_Add:
    return '+';
  default:
    break;
  }
  // The subtraction wraps for symbols below the base, so codePoint is used only after keysym >
  // base holds. For example 0x010020AC gives U+20AC. Results below 0xA0 and surrogates are
  // refused.
  const unsigned long codePoint = keysym - kUnicodeKeysymBase;
  if (keysym > kUnicodeKeysymBase && codePoint >= 0xA0 && codePoint <= 0x10FFFF &&
      !(codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return codePoint;
  return std::nullopt;
}

} // namespace

// Editing and navigation keys, on the main block and the keypad alike, become commands whatever
// modifiers are held.
std::optional<KeyInput> KeyFromKeysym(unsigned long keysym, unsigned int state) {
  switch (keysym) {
  case XK_Return:
  case XK_KP_Enter:
    return KeyInput{KeyCommand::kCommit, {}};
  case XK_Escape:
    return KeyInput{KeyCommand::kCancel, {}};
  case XK_BackSpace:
    return KeyInput{KeyCommand::kBackspace, {}};
  case XK_Delete:
  case XK_KP_Delete:
    return KeyInput{KeyCommand::kDelete, {}};
  case XK_Left:
  case XK_KP_Left:
    return KeyInput{KeyCommand::kLeft, {}};
  case XK_Right:
  case XK_KP_Right:
    return KeyInput{KeyCommand::kRight, {}};
  case XK_Home:
  case XK_KP_Home:
    return KeyInput{KeyCommand::kHome, {}};
  case XK_End:
  case XK_KP_End:
    return KeyInput{KeyCommand::kEnd, {}};
  case XK_Up:
  case XK_KP_Up:
    return KeyInput{KeyCommand::kUp, {}};
  case XK_Down:
  case XK_KP_Down:
    return KeyInput{KeyCommand::kDown, {}};
  default:
    break;
  }
  // Control blocks only text, so Control+Left still moves the caret while Control+A types nothing.
  if ((state & ControlMask) != 0)
    return std::nullopt;
  if (const std::optional<unsigned long> codePoint = CodePointOf(keysym))
    return KeyInput{KeyCommand::kText, Utf8(*codePoint)};
  return std::nullopt;
}

// Every button and motion event returns true, even releases of buttons 4 and up, so the caller
// treats them as consumed. A key press counts only when it maps to a KeyInput.
bool X11EventTranslator::Translate(const XEvent& event) {
  switch (event.type) {
  case ButtonPress:
    Press(event);
    return true;
  case ButtonRelease: {
    const XButtonEvent& button = event.xbutton;
    // Buttons 6 and up (sideways wheel and extra buttons) are swallowed here as well, just as
    // Press ignores their presses.
    if (button.button >= kWheelAway)
      return true; // the wheel acted on its press
    mInput.MouseUp(static_cast<float>(button.x), static_cast<float>(button.y), ButtonModifiers(button));
    return true;
  }
  case MotionNotify:
    mInput.MouseMove(static_cast<float>(event.xmotion.x), static_cast<float>(event.xmotion.y),
                     ModifiersOf(event.xmotion.state));
    return true;
  case LeaveNotify:
    // Crossings caused by grabs are no real leaving.
    if (event.xcrossing.mode != NotifyNormal)
      return false;
    mInput.MouseLeave();
    return true;
  case KeyPress:
    // Without a lookup no key symbol can be found, so key presses are left to the caller.
    if (!mLookup)
      return false;
    if (const std::optional<KeyInput> key = KeyFromKeysym(mLookup(event), event.xkey.state)) {
      mInput.Key(*key);
      return true;
    }
    return false;
  default:
    return false;
  }
}

// Wheel buttons become a single notch. Buttons 1 to 3 become a down or a double click.
void X11EventTranslator::Press(const XEvent& event) {
  const XButtonEvent& button = event.xbutton;
  const auto x = static_cast<float>(button.x);
  const auto y = static_cast<float>(button.y);
  if (button.button == kWheelAway || button.button == kWheelTowards) {
    // Button 4 (away) gives +120 and button 5 (towards) gives -120.
    mInput.MouseWheel(x, y, ModifiersOf(button.state), button.button == kWheelAway ? kWheelNotch : -kWheelNotch);
    return;
  }
  // Button 2 goes on to a down. ButtonModifiers sets neither L nor R for it unless those buttons
  // are held in the state.
  if (button.button > kRightButton)
    return; // sideways wheel and extra buttons
  // Server times wrap around; the unsigned difference stays right across the wrap.
  const unsigned long elapsed = static_cast<unsigned long>(static_cast<unsigned int>(button.time - mLastTime));
  // A double click needs the same button, at most 400 ms since the last press, and at most 4
  // pixels away on each axis. The area is a square, not a circle.
  const bool doubleClick = mHasLastPress && button.button == mLastButton && elapsed <= kDoubleClickMs &&
                           std::abs(button.x - mLastX) <= kDoubleClickDistance &&
                           std::abs(button.y - mLastY) <= kDoubleClickDistance;
  // After a double click the stored press no longer counts, so a third quick click is a plain down
  // that may start a new pair.
  mHasLastPress = !doubleClick;
  mLastButton = button.button;
  mLastTime = button.time;
  mLastX = button.x;
  mLastY = button.y;
  if (doubleClick)
    mInput.MouseDblClick(x, y, ButtonModifiers(button));
  else
    mInput.MouseDown(x, y, ButtonModifiers(button));
}

} // namespace iplug::igraphics
