#pragma once

// What control tests share: a graphics context that records its drawing instead of painting it, measures text
// with a fixed rule instead of fonts, reads time from a clock the test sets, and answers menus and text
// entries from a script; and a plug-in stand-in with the six parameters of the product, logging what the
// plug-in and the host are told.

#include "controls/control_style.h"
#include "framework/graphics/core/clock.h"
#include "framework/graphics/core/recording_target.h"
#include "framework/graphics/igraphics.h"
#include "framework/graphics/offscreen_platform.h"
#include "framework/plug/ig_editor_delegate.h"
#include "plugin/parameters.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tes::control::test {

using iplug::igraphics::Color;
using iplug::igraphics::DrawCall;
using iplug::igraphics::DrawOp;
using iplug::igraphics::IControl;
using iplug::igraphics::IGraphics;
using iplug::igraphics::ManualClock;
using iplug::igraphics::MouseModifiers;
using iplug::igraphics::OffscreenPlatform;
using iplug::igraphics::PatternType;
using iplug::igraphics::RecordingTarget;
using iplug::igraphics::TextStyle;

// Fixed text rule: every character (UTF-8 code point) is this wide, whatever the font and size; the height is
// the style's size (the graphics layer's rule). So "four" in an 18-point style measures 40 x 18.
inline constexpr float kCharWidth = 10.f;

inline float FixedTextWidth(const TextStyle&, std::string_view text) {
  float width = 0.f;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) // not a continuation byte
      width += kCharWidth;
  return width;
}

// Parameter indices of TestPlugin: the product's.
enum TestParam : int {
  kDrive = kParamDrive,
  kThreshold = kParamThreshold,
  kNormalize = kParamNormalize,
  kCompensate = kParamCompensate,
  kPreserve = kParamPreserve,
  kSaturate = kParamSaturate,
  kNumTestParams = kNumParams,
};

// The plug-in as controls see it: the product's six parameters (names, ranges, defaults, steps, units).
class TestPlugin : public iplug::igraphics::IGEditorDelegate {
public:
  TestPlugin() : IGEditorDelegate(kNumTestParams) {
    for (int i = 0; i < kNumTestParams; ++i) {
      const ParamInfo& info = kParamTable[static_cast<std::size_t>(i)];
      GetParam(i)->Define(std::string(info.name).c_str(), info.defaultValue, info.minValue, info.maxValue, info.step,
                          std::string(info.unitLabel).c_str());
    }
  }

  // "host begin 1", "host perform 1 0.950000", "host end 1", "change 1", "changeUI 1" in call order.
  std::vector<std::string> events;

  void OnParamChange(int paramIdx, iplug::ParamSource, int) override { Log("change", paramIdx); }
  void OnParamChangeUI(int paramIdx, iplug::ParamSource) override { Log("changeUI", paramIdx); }

  // Only what reached the host, in order.
  std::vector<std::string> HostEvents() const {
    std::vector<std::string> host;
    for (const std::string& e : events)
      if (e.rfind("host ", 0) == 0)
        host.push_back(e);
    return host;
  }

protected:
  void BeginInformHostOfParamChange(int paramIdx) override { Log("host begin", paramIdx); }
  void InformHostOfParamChange(int paramIdx, double normalized) override {
    Log("host perform", paramIdx);
    events.back() += " " + std::to_string(normalized);
  }
  void EndInformHostOfParamChange(int paramIdx) override { Log("host end", paramIdx); }

private:
  void Log(const char* what, int paramIdx) { events.push_back(std::string(what) + " " + std::to_string(paramIdx)); }
};

// The style the editor gives controls whose constructor takes one: 18-point label directly below the widget,
// 15-point value strip below the label, both shown.
inline ControlStyle EditorStyle() {
  ControlStyle style;
  style.colors = kDefaultTheme;
  style.labelText = kLabelText;
  style.valueText = kValueText;
  style.frameThickness = 1.f;
  style.labelGap = 0.f;
  style.labelPosition = kPlaceBelow;
  style.valuePosition = kPlaceBelow;
  style.valueAnchor = 1;
  style.showLabel = true;
  style.showValue = true;
  style.fadeMs = 150;
  style.singleReadout = false;
  return style;
}

// A palette whose 16 entries all differ (the product's palettes repeat some), so that a drawn colour names its
// entry. `variant` 0 and 1 give two palettes without a colour in common.
inline ThemeColors DistinctTheme(int variant = 0) {
  ThemeColors theme = kDefaultTheme;
  for (int i = 0; i < 16; ++i)
    theme.colors[static_cast<std::size_t>(i)] = Color{255, 10 + 15 * i, variant == 0 ? 100 : 200, 50};
  return theme;
}

// A mouse event of a script, in unscaled points. A move while a control holds the mouse is a drag.
enum class Mouse { Down, Up, Move, DblClick, Wheel, LeaveWindow };

struct MouseEvent {
  Mouse what = Mouse::Move;
  float x = 0.f;
  float y = 0.f;
  MouseModifiers mod{true};
  float notches = 0.f; // wheel only
};

inline constexpr MouseModifiers kAlt{true, false, false, false, true};
inline constexpr MouseModifiers kRightButton{false, true};

// A 1040 x 480 graphics context at scale 1 (device pixels = unscaled points) with mouse-over enabled.
class ControlHarness {
public:
  ControlHarness() : graphics(&plugin, 1040, 480, std::make_unique<RecordingTarget>()) {
    target = static_cast<RecordingTarget*>(&graphics.GetTarget());
    graphics.SetClock(&clock);
    graphics.SetPlatformServices(platform.Services());
    graphics.SetTextMeasurer(FixedTextWidth);
    graphics.EnableMouseOver();
  }
  virtual ~ControlHarness() = default;
  ControlHarness(const ControlHarness&) = delete;
  ControlHarness& operator=(const ControlHarness&) = delete;

  // Constructs and attaches a control (OnInit and friends run); null when the tag is taken.
  template <class T, class... Args>
  T* Attach(Args&&... args) {
    return static_cast<T*>(graphics.AttachControl(std::make_unique<T>(std::forward<Args>(args)...)));
  }

  // What `control` alone draws now, on a clean path.
  const std::vector<DrawCall>& DrawOnly(IControl& control) {
    target->ClearCalls();
    graphics.PathClear();
    control.Draw(graphics);
    return target->Calls();
  }

  // Mouse events in unscaled points (the window's scale is 1).
  void Down(float x, float y, const MouseModifiers& mod = MouseModifiers{true}) { graphics.OnMouseDown(x, y, mod); }
  void Up(float x, float y, const MouseModifiers& mod = MouseModifiers{true}) { graphics.OnMouseUp(x, y, mod); }
  void Move(float x, float y, const MouseModifiers& mod = MouseModifiers{}) { graphics.OnMouseMove(x, y, mod); }
  void Click(float x, float y, const MouseModifiers& mod = MouseModifiers{true}) {
    Down(x, y, mod);
    Up(x, y, mod);
  }
  void DblClick(float x, float y, const MouseModifiers& mod = MouseModifiers{true}) {
    graphics.OnMouseDblClick(x, y, mod);
  }
  void Wheel(float x, float y, float notches) { graphics.OnMouseWheel(x, y, MouseModifiers{}, notches * 120.f); }

  void Play(const std::vector<MouseEvent>& script) {
    for (const MouseEvent& e : script) {
      switch (e.what) {
      case Mouse::Down:
        Down(e.x, e.y, e.mod);
        break;
      case Mouse::Up:
        Up(e.x, e.y, e.mod);
        break;
      case Mouse::Move:
        Move(e.x, e.y, e.mod);
        break;
      case Mouse::DblClick:
        DblClick(e.x, e.y, e.mod);
        break;
      case Mouse::Wheel:
        Wheel(e.x, e.y, e.notches);
        break;
      case Mouse::LeaveWindow:
        graphics.OnMouseLeftWindow();
        break;
      }
    }
  }

  // One frame (animations, then drawing when anything is dirty) at `ms` on the test clock.
  bool FrameAt(double ms) {
    clock.SetMs(ms);
    return graphics.Frame();
  }

  ManualClock clock;
  OffscreenPlatform platform;
  TestPlugin plugin;
  IGraphics graphics;
  RecordingTarget* target = nullptr;
};

// The harness as a GoogleTest fixture.
class ControlTest : public ::testing::Test, public ControlHarness {};

// Calls of one kind, in order.
inline std::vector<DrawCall> CallsOf(const std::vector<DrawCall>& calls, DrawOp op) {
  std::vector<DrawCall> matching;
  for (const DrawCall& call : calls)
    if (call.op == op)
      matching.push_back(call);
  return matching;
}

// A drawing call in palette terms, for tables of draw states:
//   "PathFill radial 9>0", "PathFill solid 0@63", "PathStroke solid 1 w1.5", "DrawText 'drive' 13",
// with " *0.5" appended for a blend weight other than 1. Colours are the first palette entry of `theme` with
// the same red, green and blue ("@A" when the alpha is not 255); other colours are written #AARRGGBB.
inline std::string ColorName(const Color& c, const ThemeColors& theme) {
  std::string name;
  for (std::size_t i = 0; i < theme.colors.size() && name.empty(); ++i) {
    const Color& p = theme.colors[i];
    if (p.R == c.R && p.G == c.G && p.B == c.B)
      name = std::to_string(i);
  }
  if (name.empty()) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X%02X", c.A, c.R, c.G, c.B);
    return hex;
  }
  return c.A == 255 ? name : name + "@" + std::to_string(c.A);
}

inline std::string Describe(const DrawCall& call, const ThemeColors& theme) {
  std::string text = iplug::igraphics::DrawOpName(call.op);
  char number[32];
  if (call.op == DrawOp::DrawText) {
    text += " '" + call.text + "' " + ColorName(call.color, theme);
  } else if (call.op != DrawOp::DrawSVG) {
    static const char* const kTypes[] = {"solid", "linear", "radial"};
    text += std::string(" ") + kTypes[static_cast<int>(call.patternType)] + " ";
    for (std::size_t i = 0; i < call.pattern.mStops.size(); ++i)
      text += (i ? ">" : "") + ColorName(call.pattern.mStops[i].mColor, theme);
    if (call.op != DrawOp::PathFill && call.op != DrawOp::FillRect) {
      std::snprintf(number, sizeof number, " w%g", static_cast<double>(call.thickness));
      text += number;
    }
  }
  if (call.blendWeight != 1.f) {
    std::snprintf(number, sizeof number, " *%g", static_cast<double>(call.blendWeight));
    text += number;
  }
  return text;
}

inline std::vector<std::string> Describe(const std::vector<DrawCall>& calls, const ThemeColors& theme) {
  std::vector<std::string> lines;
  lines.reserve(calls.size());
  for (const DrawCall& call : calls)
    lines.push_back(Describe(call, theme));
  return lines;
}

} // namespace tes::control::test
