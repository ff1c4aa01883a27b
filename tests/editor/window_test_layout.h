#pragma once
// A small editor for the window tests, standing in for the plug-in's own: a 200 x 100 window with a probe
// control, a bound control that opens a text field over itself and a button that opens a popup menu.

#include <functional>

#include "framework/graphics/igraphics.h"
#include "framework/graphics/ipanel_control.h"
#include "framework/graphics/x11/editor_window.h"
#include "tests/graphics/graphics_test_support.h"

namespace tes::test {

using iplug::igraphics::Color;
using iplug::igraphics::IGraphics;
using iplug::igraphics::MouseModifiers;
using iplug::igraphics::Pattern;
using iplug::igraphics::PopupMenu;
using iplug::igraphics::Rect;
using iplug::igraphics::test::ProbeControl;

// Opens its menu where it is pressed, as the editor's popups do.
class MenuButton : public ProbeControl {
public:
  explicit MenuButton(const Rect& bounds) : ProbeControl(bounds) {
    menu.AddItem("first");
    menu.AddItem("", PopupMenu::kSeparator);
    menu.AddItem("disabled", PopupMenu::kDisabled);
    menu.AddItem("fourth");
    menu.AddItem("fifth");
  }
  void OnMouseDown(float x, float y, const MouseModifiers& mod) override {
    ProbeControl::OnMouseDown(x, y, mod);
    GetUI()->CreatePopupMenu(*this, menu, Rect{x, y, x, y});
  }
  void OnPopupMenuSelection(PopupMenu* chosen, int valIdx) override {
    ProbeControl::OnPopupMenuSelection(chosen, valIdx);
    if (chosen && onChoice)
      onChoice(chosen->GetChosenItemIdx());
  }
  PopupMenu menu{"Theme"};
  std::function<void(int index)> onChoice;
};

// Opens a text field over itself, holding "1.5", when pressed.
class FieldControl : public ProbeControl {
public:
  using ProbeControl::ProbeControl;
  void OnMouseDown(float x, float y, const MouseModifiers& mod) override {
    ProbeControl::OnMouseDown(x, y, mod);
    GetUI()->CreateTextEntry(*this, iplug::igraphics::TextStyle(12.f, iplug::igraphics::kColorBlack), GetRECT(), "1.5");
  }
};

// The controls of the test editor; valid while it is open.
struct TestEditor {
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 100;

  // Makes `delegate`'s editor this one.
  void Install(iplug::igraphics::IGEditorDelegate& delegate) {
    delegate.makeGraphicsFunc = [this, &delegate] {
      ++made;
      return new IGraphics(&delegate, kWidth, kHeight);
    };
    delegate.layoutFunc = [this](IGraphics* g) { LayOut(*g); };
    delegate.openWindowFunc = iplug::igraphics::EditorWindow::Open;
  }

  void LayOut(IGraphics& g) {
    g.AttachBackgroundPanel(Pattern(Color{255, 30, 60, 90}));
    probe = static_cast<ProbeControl*>(g.AttachControl(new ProbeControl(Rect{10.f, 10.f, 90.f, 50.f})));
    field = static_cast<FieldControl*>(g.AttachControl(new FieldControl(Rect{110.f, 10.f, 190.f, 40.f}, 0)));
    field->color = Color{255, 0, 160, 60};
    menuButton = static_cast<MenuButton*>(g.AttachControl(new MenuButton(Rect{10.f, 60.f, 90.f, 90.f})));
    menuButton->color = Color{255, 220, 220, 0};
    // A choice shows: the probe takes a colour of its own for every item.
    menuButton->onChoice = [this](int index) {
      probe->color = ChoiceColor(index);
      probe->SetDirty(false);
    };
  }

  static Color ChoiceColor(int index) { return Color{255, 40 * (index + 1) % 256, 255 - 50 * index % 256, 120}; }

  int made = 0;
  ProbeControl* probe = nullptr;
  FieldControl* field = nullptr;
  MenuButton* menuButton = nullptr;
};

// The plug-in as the graphics layer sees it, with the test editor.
class WindowTestDelegate : public iplug::igraphics::test::FakeDelegate, public TestEditor {
public:
  WindowTestDelegate() { Install(*this); }
  WindowTestDelegate(const WindowTestDelegate&) = delete;
  WindowTestDelegate& operator=(const WindowTestDelegate&) = delete;
  ~WindowTestDelegate() override { CloseEditor(); }
};

} // namespace tes::test
