// X events as the server sends them, turned into the window's input, without a server.

#include "framework/graphics/x11/x11_event_translator.h"

// Before Xlib, whose macros (None, Bool, Status) would clash with names inside it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace iplug::igraphics {
namespace {

// Letters come in a fixed order L, R, S, C, A, with "-" when none is set, so each expected line
// can spell its modifiers exactly.
std::string Mods(const MouseModifiers& m) {
  std::string text;
  text += m.L ? "L" : "";
  text += m.R ? "R" : "";
  text += m.S ? "S" : "";
  text += m.C ? "C" : "";
  text += m.A ? "A" : "";
  return text.empty() ? "-" : text;
}

// Every input call as one line.
class RecordedInput final : public WindowInput {
public:
  std::vector<std::string> calls;

  void MouseDown(float x, float y, const MouseModifiers& m) override { Log("down", x, y, m); }
  void MouseUp(float x, float y, const MouseModifiers& m) override { Log("up", x, y, m); }
  void MouseMove(float x, float y, const MouseModifiers& m) override { Log("move", x, y, m); }
  void MouseDblClick(float x, float y, const MouseModifiers& m) override { Log("double", x, y, m); }
  void MouseWheel(float x, float y, const MouseModifiers& m, float movement) override {
    std::ostringstream line;
    line << "wheel " << x << "," << y << " " << Mods(m) << " " << movement;
    calls.push_back(line.str());
  }
  void MouseLeave() override { calls.push_back("leave"); }
  // The command is logged as its integer value, which is how the key table below names what each
  // key produces.
  void Key(const KeyInput& key) override {
    calls.push_back("key " + std::to_string(static_cast<int>(key.command)) + " '" + key.text + "'");
  }

private:
  void Log(const char* what, float x, float y, const MouseModifiers& m) {
    std::ostringstream line;
    line << what << " " << x << "," << y << " " << Mods(m);
    calls.push_back(line.str());
  }
};

// Only the fields the translator reads are set; everything else starts out zero.
XEvent Button(int type, unsigned int button, int x, int y, unsigned long time, unsigned int state = 0) {
  XEvent event{};
  event.xbutton.type = type;
  event.xbutton.button = button;
  event.xbutton.x = x;
  event.xbutton.y = y;
  event.xbutton.time = time;
  event.xbutton.state = state;
  return event;
}

XEvent Motion(int x, int y, unsigned int state) {
  XEvent event{};
  event.xmotion.type = MotionNotify;
  event.xmotion.x = x;
  event.xmotion.y = y;
  event.xmotion.state = state;
  return event;
}

XEvent Key(unsigned int keycode, unsigned int state = 0) {
  XEvent event{};
  event.xkey.type = KeyPress;
  event.xkey.keycode = keycode;
  event.xkey.state = state;
  return event;
}

class TranslatorTest : public ::testing::Test {
protected:
  // Key codes stand for their key symbols in this table.
  std::map<unsigned int, unsigned long> keymap;
  RecordedInput input;
  // The lookup reads the key map at call time, so a test can add codes after the translator is
  // built. Codes not in the map give NoSymbol.
  X11EventTranslator translator{input, [this](const XEvent& e) {
                                  auto it = keymap.find(e.xkey.keycode);
                                  return it == keymap.end() ? NoSymbol : it->second;
                                }};
};

// Buttons 1 and 3 show as L and R, and Shift, Control and Mod1 as S, C and A. A release carries
// the held state from before it, yet still shows the released button. Presses of buttons 4 and 5
// become wheel steps of +120 and -120.
TEST_F(TranslatorTest, ButtonsMotionAndLeavingWithTheirModifiers) {
  const struct {
    XEvent event;
    const char* call;
  } cases[] = {
      {Button(ButtonPress, 1, 10, 20, 1000), "down 10,20 L"},
      {Motion(15, 22, Button1Mask | ShiftMask), "move 15,22 LS"},
      {Button(ButtonRelease, 1, 15, 22, 1100, Button1Mask), "up 15,22 L"},
      {Button(ButtonPress, 3, 40, 5, 5000, ControlMask), "down 40,5 RC"},
      {Button(ButtonRelease, 3, 40, 5, 5050, Button3Mask | ControlMask), "up 40,5 RC"},
      {Button(ButtonPress, 1, 60, 60, 9000, Mod1Mask), "down 60,60 LA"},
      {Motion(70, 61, 0), "move 70,61 -"},
      {Button(ButtonPress, 4, 70, 61, 9500, ShiftMask), "wheel 70,61 S 120"},
      {Button(ButtonPress, 5, 70, 61, 9600), "wheel 70,61 - -120"},
  };
  for (const auto& c : cases) {
    input.calls.clear();
    EXPECT_TRUE(translator.Translate(c.event));
    ASSERT_EQ(input.calls.size(), 1u) << c.call;
    EXPECT_EQ(input.calls[0], c.call);
  }
  // Wheel releases, sideways wheels and extra buttons say nothing.
  input.calls.clear();
  // Only the absence of calls is checked here, not Translate's return value.
  for (const XEvent& quiet : {Button(ButtonRelease, 4, 0, 0, 9700), Button(ButtonPress, 6, 0, 0, 9800),
                              Button(ButtonPress, 8, 0, 0, 9900), Button(ButtonRelease, 8, 0, 0, 9950)})
    translator.Translate(quiet);
  EXPECT_TRUE(input.calls.empty());

  XEvent leave{};
  leave.xcrossing.type = LeaveNotify;
  leave.xcrossing.mode = NotifyGrab;
  EXPECT_FALSE(translator.Translate(leave)); // a grab moving the pointer's focus is no leaving
  leave.xcrossing.mode = NotifyNormal;
  EXPECT_TRUE(translator.Translate(leave));
  EXPECT_EQ(input.calls, (std::vector<std::string>{"leave"}));
  XEvent expose{};
  expose.type = Expose;
  // An Expose is not input, so it gives no call and Translate returns false.
  EXPECT_FALSE(translator.Translate(expose));
}

// The first press is at (100, 50) with a release 50 later. A second press 400 after the first
// press counts as a double click, and 401 does not. A horizontal offset of 4 counts, and 5 does
// not. A different button never counts.
TEST_F(TranslatorTest, DoubleClicksComeFromTwoPressesCloseInTimeAndPlace) {
  const struct {
    const char* name;
    unsigned int secondButton;
    unsigned long secondTime;
    int secondX;
    const char* second;
  } cases[] = {
      {"quick and close", 1, 1000 + 400, 104, "double 104,50 L"},
      {"too slow", 1, 1000 + 401, 100, "down 100,50 L"},
      {"too far", 1, 1000 + 100, 105, "down 105,50 L"},
      {"another button", 3, 1000 + 100, 100, "down 100,50 R"},
      {"across the server clock's wrap", 1, 1000 + 200, 100, "double 100,50 L"},
  };
  for (const auto& c : cases) {
    RecordedInput fresh;
    // A new translator for each case, so no earlier press carries over. No key lookup is needed
    // here.
    X11EventTranslator t(fresh, nullptr);
    const unsigned long base = std::string(c.name) == "across the server clock's wrap" ? 0xFFFFFFA0ul : 1000ul;
    t.Translate(Button(ButtonPress, 1, 100, 50, base));
    t.Translate(Button(ButtonRelease, 1, 100, 50, base + 50));
    // In the wrap case the base is 0xFFFFFFA0. Adding 200 and keeping 32 bits gives 0x68, and 0x68
    // minus 0xFFFFFFA0 modulo 2^32 is still 200, so the press is close enough in time.
    t.Translate(Button(ButtonPress, c.secondButton, c.secondX, 50, (base + (c.secondTime - 1000)) & 0xFFFFFFFFul));
    ASSERT_EQ(fresh.calls.size(), 3u) << c.name;
    EXPECT_EQ(fresh.calls[2], c.second) << c.name;
  }
  // A third quick press starts afresh rather than making another double click.
  translator.Translate(Button(ButtonPress, 1, 10, 10, 100));
  translator.Translate(Button(ButtonPress, 1, 10, 10, 200));
  translator.Translate(Button(ButtonPress, 1, 10, 10, 300));
  EXPECT_EQ(input.calls, (std::vector<std::string>{"down 10,10 L", "double 10,10 L", "down 10,10 L"}));
}

// Keys that produce text emit it as UTF-8 with command 0. Other named keys emit their command with
// empty text. A Control-held letter, a function key, a modifier key and NoSymbol produce nothing,
// and Translate then returns false.
TEST_F(TranslatorTest, KeysForMenusAndTextFields) {
  const struct {
    unsigned long keysym;
    unsigned int state;
    const char* call; // null: nothing
  } cases[] = {
      {XK_Return, 0, "key 1 ''"},
      {XK_KP_Enter, 0, "key 1 ''"},
      {XK_Escape, 0, "key 2 ''"},
      {XK_BackSpace, 0, "key 3 ''"},
      {XK_Delete, 0, "key 4 ''"},
      {XK_Left, 0, "key 5 ''"},
      {XK_Right, 0, "key 6 ''"},
      {XK_Home, 0, "key 7 ''"},
      {XK_End, 0, "key 8 ''"},
      {XK_Up, 0, "key 9 ''"},
      {XK_Down, 0, "key 10 ''"},
      {XK_7, 0, "key 0 '7'"},
      {XK_minus, 0, "key 0 '-'"},
      {XK_KP_3, 0, "key 0 '3'"},
      {XK_KP_Decimal, 0, "key 0 '.'"},
      {XK_A, ShiftMask, "key 0 'A'"},
      {XK_eacute, 0, "key 0 '\xC3\xA9'"},
      {0x010020AC, 0, "key 0 '\xE2\x82\xAC'"}, // the euro sign
      {XK_a, ControlMask, nullptr},
      {XK_F1, 0, nullptr},
      {XK_Shift_L, 0, nullptr},
      {NoSymbol, 0, nullptr},
  };
  // Each case gets a new key code starting at 11, so an earlier mapping never answers for a later
  // case.
  unsigned int keycode = 10;
  for (const auto& c : cases) {
    keymap[++keycode] = c.keysym;
    input.calls.clear();
    EXPECT_EQ(translator.Translate(Key(keycode, c.state)), c.call != nullptr) << c.keysym;
    if (c.call)
      EXPECT_EQ(input.calls, (std::vector<std::string>{c.call})) << c.keysym;
    else
      EXPECT_TRUE(input.calls.empty()) << c.keysym;
  }
}

} // namespace
} // namespace iplug::igraphics
